#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptEngine.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "tests/render/NullRenderFixture.h"
#include "tests/scene/RecordingScriptEngine.h"

// The null renderer over an assets folder with the dialogs' pictures (a 400 x 300 panel, 100 x 40 buttons, ...)
// and a small text catalogue; script events are recorded.
class DialogTest : public NullRenderTest {
protected:
    DialogTest() : NullRenderTest("screens") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        engine::ScriptEngineManager::setCurrent(&script);
        writePng(assets / "tv_min_bg.png", 400, 300, {90, 60, 30, 255});
        writePng(assets / "bk_callback.png", 360, 120, {240, 220, 180, 255});
        for (const char* name : {"btn_green.png", "btn_gray.png", "btn_gray2.png", "btn_setting.png",
                                 "btn_setting2.png"})
            writePng(assets / name, 100, 40, {60, 160, 60, 255});
        for (const char* name : {"lbl_cancel.png", "lbl_sure.png", "anim_loading.png"})
            writePng(assets / name, 30, 20, {255, 255, 255, 255});
        writePng(assets / "setting_input_bg.png", 300, 100, {250, 240, 220, 255});
        std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
            << R"(<resources><string name="a">Alpha</string><string name="b">Beta</string>)"
               R"(<string name="btn_sure">OK</string><string name="exist_desc">Leave?</string>)"
               R"(<string name="lbl_sys_network_title">Network</string>)"
               R"(<string name="lbl_sys_network_msg">Connecting</string></resources>)";
        ResourceMgr::init();
    }
    void TearDown() override {
        NullRenderTest::TearDown();
        engine::ScriptEngineManager::setCurrent(nullptr);
    }

    // An empty data directory of the case's own beside its assets, made TOVA_DATA_DIR; its path ends in '/'.
    std::string freshDataDir() const {
        const std::string dir = (assets.parent_path() / (assets.filename().string() + "-data")).string() + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("TOVA_DATA_DIR", dir.c_str(), 1);
        return dir;
    }
    // A tap: down and up at one design point.
    static void tap(const engine::Point& at) {
        engine::TouchDispatcher* touches = director()->getTouchDispatcher();
        touches->touchBegan(1, at);
        touches->touchEnded(1, at);
    }
    // Where a node's centre is on the screen.
    static engine::Point centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    }
    // The dialogs in the running scene, in order of arrival.
    std::vector<MessageDlg*> dialogs() const {
        std::vector<MessageDlg*> found;
        for (engine::Node* child : director()->getRunningScene()->getChildren())
            if (auto* dialog = dynamic_cast<MessageDlg*>(child)) found.push_back(dialog);
        return found;
    }

    RecordingScriptEngine script;
};

// A full-screen layer under the dialogs that counts the touches reaching it.
class TouchCounter : public engine::Layer {
public:
    static TouchCounter* create(int priority) {
        auto* layer = engine::createAutoreleased<TouchCounter>();
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};
