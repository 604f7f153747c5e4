/*
 * Gives toolkit tests a world in which effects, particles and texts can be loaded for real but
 * nothing is drawn. SetUp writes small stand-alone assets into the folder of the base fixture,
 * then starts the resource manager on them. Tests build their nodes on the running scene and read
 * recorded script events from the script member.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/script/ScriptEngine.h"
#include "resources/ResourceMgr.h"
#include "tests/render/NullRenderFixture.h"
#include "tests/scene/RecordingScriptEngine.h"

// The null renderer over an assets folder holding what the effects and widgets name: a two-picture frame effect
// (id 5, scale 2.0), the pictures, a particle description and a text catalogue. Script events are recorded.
class ToolkitTest : public NullRenderTest {
protected:
    ToolkitTest() : NullRenderTest("toolkit") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        engine::ScriptEngineManager::setCurrent(&script);
        for (const char* name : {"f1.png", "f2.png", "fengmaozi.png", "tv_prop_magic.png", "streak.png", "body.png",
                                 "eye.png", "bar.png", "mask.png"})
            writePng(assets / name, 20, 10, {255, 255, 255, 255});
        // Its 2 x 2 size differs from the 20 x 10 of the other pictures, so a test can tell by
        // texture size which one is shown.
        writePng(assets / "empty_0.png", 2, 2, {0, 0, 0, 0});
        write("Frame_5.json", R"({"interval": 0.1, "scale": 2.0, "frames": [{"name": "f1.png", "interval": 0.1},
                                  {"name": "f2.png", "interval": 0.1}]})");
        std::string particles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>maxParticles</key><real>4</real><key>duration</key><real>0.1</real>"
                                "<key>particleLifespan</key><real>0.1</real></dict></plist>";
        for (const char* name : {"star.plist", "fireflies.plist", "green_line.plist", "red_line.plist"})
            write(name, particles);
        write("prompt_zhs.xml", R"(<resources><string name="lbl_add_step">+%d步</string>)"
                                R"(<string name="lbl_add_time">+%d秒</string></resources>)");
        // Comes last, when the effect description and text catalogue it may look for are already
        // on disk.
        ResourceMgr::init();
    }
    void TearDown() override {
        NullRenderTest::TearDown();
        // Cleared after the base has torn down, so events raised during that still find an engine,
        // and before the script member is destroyed.
        engine::ScriptEngineManager::setCurrent(nullptr);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(assets / name, std::ios::binary) << text;
    }
    // A node of the running scene, at position.
    engine::Node* nodeAt(float x, float y) {
        engine::Node* node = engine::Node::create();
        node->setPosition(x, y);
        scene->addChild(node);
        return node;
    }

    RecordingScriptEngine script;
};
