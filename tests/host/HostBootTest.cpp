#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaEngine.h"
#include "host/NativeInit.h"
#include "host/OverlayFileUtils.h"

namespace {

// Boots the host in-process as the player does: a plain GL view, no renderer (the headless director), the assets
// folder as the packaged assets and TOVA_DATA_DIR as the data directory.
class HostBoot : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        auto plain = std::make_unique<engine::FileUtils>();
        plain->setAssetsRoot(assetsDir);
        engine::FileUtils::setShared(std::move(plain));
        write(assetsDir + "Home.lua", R"(
            boots = (boots or 0) + 1
            home = "packaged"
            helper = require("lib.helper")
            json = require("cjson").encode({1, 2})
            local scene = Scene:create()
            scene:setTag(7)
            Director:getInstance():runWithScene(scene)
        )");
        write(assetsDir + "lib/helper.lua", "return 'packaged helper'");
    }
    void TearDown() override {
        tova_host_shutdown();
        engine::FileUtils::setShared(nullptr);
        TempFolders::TearDown();
    }

    static lua_State* lua() { return engine::LuaEngine::defaultEngine()->getLuaState(); }
    static std::string global(const char* name) {
        lua_getglobal(lua(), name);
        std::string value = lua_isstring(lua(), -1) ? lua_tostring(lua(), -1) : luaL_typename(lua(), -1);
        lua_pop(lua(), 1);
        return value;
    }
};

TEST_F(HostBoot, DesignSizeIsTallOnlyForExactly640x1136) {
    struct Case {
        int width, height;
        float designHeight;
    };
    for (const Case c : {Case{640, 1136, 1136}, Case{640, 1135, 960}, Case{1136, 640, 960}}) {
        tova_renderer_native_init(c.width, c.height);
        const engine::GLView* view = engine::Director::shared()->getOpenGLView();
        ASSERT_EQ(view, engine::GLView::shared());
        EXPECT_EQ(view->getFrameSize(), engine::Size(c.width, c.height));
        EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, c.designHeight)) << c.width << "x" << c.height;
        EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
        tova_host_shutdown();
    }
}

TEST_F(HostBoot, LaunchRunsHomeWithModulesAndSearchPaths) {
    tova_renderer_native_init(640, 960);

    EXPECT_EQ(global("home"), "packaged");
    EXPECT_EQ(global("helper"), "packaged helper");
    EXPECT_EQ(global("json"), "[1,2]");
    lua_getglobal(lua(), "package");
    lua_getfield(lua(), -1, "path");
    const std::string path = lua_tostring(lua(), -1);
    lua_pop(lua(), 2);
    const std::string expectedTail =
        ";" + dataDir.substr(0, dataDir.size() - 1) + "/?.lua;" + assetsDir.substr(0, assetsDir.size() - 1) + "/?.lua";
    EXPECT_TRUE(path.ends_with(expectedTail)) << path;

    EXPECT_EQ(engine::ScriptEngineManager::current(), engine::LuaEngine::defaultEngine());
    EXPECT_EQ(engine::Director::shared()->getAnimationInterval(), 0.016666666666666666);
    EXPECT_EQ(OverlayFileUtils::shared().getPreloadResourceDirectory(), dataDir);
    engine::Director::shared()->advance(1.0 / 60);
    ASSERT_NE(engine::Director::shared()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::Director::shared()->getRunningScene()->getTag(), 7);
}

TEST_F(HostBoot, DataDirectoryFilesWinOverPackagedOnes) {
    write(dataDir + "Home.lua", "home = 'data'; helper = require('lib.helper')");
    write(dataDir + "helper.lua", "return 'data helper'");  // same base name as assets/lib/helper.lua

    tova_renderer_native_init(640, 960);

    EXPECT_EQ(global("home"), "data");
    EXPECT_EQ(global("helper"), "data helper");
}

TEST_F(HostBoot, AnErrorInTheDataDirectorysHomeNamesThatFile) {
    write(dataDir + "Home.lua", "home = = 'data'");
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    tova_renderer_native_init(640, 960);
    engine::setLogSink(previous);
    bool named = false;
    // Lua shortens long chunk names from the front, so the data directory shows as its last folder
    for (const std::string& line : lines)
        named = named || (line.find("from file " + dataDir + "Home.lua") != std::string::npos &&
                          line.find("/data/Home.lua:1:") != std::string::npos);
    EXPECT_TRUE(named) << (lines.empty() ? "(no log)" : lines.back());
}

int g_backgroundPosts = 0;
class BackgroundCounter : public engine::Object {
public:
    void onPost(engine::Object*) { ++g_backgroundPosts; }
};

class RestoreCountingRenderer : public engine::NullRenderer {
public:
    bool contextRestored() override {
        ++restores;
        return true;
    }
    int restores = 0;
};

TEST_F(HostBoot, SecondSurfaceCreationRestoresContextWithoutSecondHost) {
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "dot.png", red, 1, 1));
    RestoreCountingRenderer renderer;
    engine::Director::shared()->setRenderer(&renderer);
    BackgroundCounter counter;
    engine::NotificationCenter::shared()->addObserver(&counter, notification_selector(BackgroundCounter::onPost),
                                                      "event_come_to_background");
    g_backgroundPosts = 0;

    tova_renderer_native_init(640, 960);
    engine::Application* host = engine::Application::shared();
    engine::Ref<engine::Texture2D> texture(engine::TextureCache::shared()->addImage("dot.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(g_backgroundPosts, 0);
    EXPECT_EQ(renderer.restores, 0);

    ASSERT_TRUE(engine::Image::savePng(assetsDir + "dot.png", blue, 1, 1));
    tova_renderer_native_init(800, 600);
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_EQ(renderer.restores, 1);
    EXPECT_EQ(texture->getPixels(), std::vector<uint8_t>(blue, blue + 4)) << "textures are decoded again";
    EXPECT_EQ(engine::Application::shared(), host);
    EXPECT_EQ(global("boots"), "1");
    EXPECT_EQ(engine::GLView::shared()->getFrameSize(), engine::Size(640, 960));

    engine::NotificationCenter::shared()->removeAllObservers(&counter);
    tova_host_shutdown();
    engine::TextureCache::purgeShared();
    engine::Director::shared()->setRenderer(nullptr);
}

// The game hears "event_come_to_background" once per pause, whether the pause comes from the platform's pause
// path alone or is followed by a re-created GL context before the next frame.
TEST_F(HostBoot, APauseIsPostedOnceEvenWhenTheContextIsRecreated) {
    RestoreCountingRenderer renderer;
    engine::Director::shared()->setRenderer(&renderer);
    BackgroundCounter counter;
    engine::NotificationCenter::shared()->addObserver(&counter, notification_selector(BackgroundCounter::onPost),
                                                      "event_come_to_background");
    g_backgroundPosts = 0;
    tova_renderer_native_init(640, 960);
    engine::Application* app = engine::Application::shared();
    engine::Director::shared()->advance(1.0 / 60);

    app->enterBackground();
    app->enterBackground();  // the window minimised twice: one pause
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_FALSE(engine::Director::shared()->isAnimating());
    tova_renderer_native_init(640, 960);  // the phone's resume with a lost context, before any frame
    app->enterForeground();
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_TRUE(engine::Director::shared()->isAnimating());
    EXPECT_EQ(renderer.restores, 1);

    engine::Director::shared()->advance(1.0 / 60);
    app->enterBackground();
    EXPECT_EQ(g_backgroundPosts, 2);
    app->enterForeground();
    engine::Director::shared()->advance(1.0 / 60);
    tova_renderer_native_init(640, 960);  // a context lost without a pause
    EXPECT_EQ(g_backgroundPosts, 3);

    engine::NotificationCenter::shared()->removeAllObservers(&counter);
    tova_host_shutdown();
    engine::Director::shared()->setRenderer(nullptr);
}

}  // namespace

TEST_F(HostBoot, FirstLaunchCopiesTheLevelAndEffectFilesOnly) {
    write(assetsDir + "lvl1", "level one");
    write(assetsDir + "effects", "effects");
    write(assetsDir + "prompt_zhs.xml", R"(<r><string name="btn_sure">ok</string></r>)");
    tova_renderer_native_init(640, 960);
    tova_host_shutdown();
    std::vector<std::string> copied;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (entry.is_regular_file()) copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    // the store and its version file may sit there too once the store is open; nothing else is copied
    std::erase_if(copied, [](const std::string& name) { return name.find("db") != std::string::npos; });
    EXPECT_EQ(copied, (std::vector<std::string>{"effects", "lvl1"}));

    write(dataDir + "lvl1", "played");
    tova_renderer_native_init(640, 960);
    EXPECT_EQ(read(dataDir + "lvl1"), "played");  // a second launch copies nothing over it
}
