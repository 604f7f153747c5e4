#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/audio/NullAudioEngine.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptErrors.h"
#include "host/NativeInit.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "store/DatabaseDao.h"
#include "toolkit/SoundMenu.h"

namespace {

// Boots the host in-process as the player does: a plain GL view, no renderer (the headless director), the assets
// folder as the packaged assets and TOVA_DATA_DIR as the data directory.
class HostBoot : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        readFromAssetsFolder();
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

    // Asked for on each call, because a reload brings a fresh state; a pointer kept across it
    // would be stale.
    static lua_State* lua() { return engine::LuaEngine::defaultEngine()->getLuaState(); }
    // Numbers count as strings for Lua, so boots reads as "1". A value of another type gives its
    // type name, and an unset global "nil". The pop leaves the stack as it was.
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
    // One pixel less, 1135, already falls back to 960, and so does the same screen turned on its
    // side. The design width is 640 in each row.
    for (const Case c : {Case{640, 1136, 1136}, Case{640, 1135, 960}, Case{1136, 640, 960}}) {
        tova_renderer_native_init(c.width, c.height);
        const engine::GLView* view = engine::Director::shared()->getOpenGLView();
        ASSERT_EQ(view, engine::GLView::shared());
        EXPECT_EQ(view->getFrameSize(), engine::Size(c.width, c.height));
        EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(640, c.designHeight)) << c.width << "x" << c.height;
        EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
        // Makes the next row a first launch. Without it the next call would count as a lost
        // context and the view would keep the frame size of the row before.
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
    // Copied before the pop, because Lua may free the string once it is off the stack.
    const std::string path = lua_tostring(lua(), -1);
    lua_pop(lua(), 2);
    // the game's folders only, data directory first: nothing the phone would not have
    const std::string expected =
        dataDir.substr(0, dataDir.size() - 1) + "/?.lua;" + assetsDir.substr(0, assetsDir.size() - 1) + "/?.lua";
    // The folder names end in a slash, which is cut before the pattern is joined: a data folder
    // /x/data/ gives /x/data/?.lua.
    EXPECT_EQ(path, expected);

    EXPECT_EQ(engine::ScriptEngineManager::current(), engine::LuaEngine::defaultEngine());
    EXPECT_EQ(engine::Director::shared()->getAnimationInterval(), 0.016666666666666666);
    EXPECT_EQ(OverlayFileUtils::shared().getPreloadResourceDirectory(), dataDir);
    // One frame is run before the scene is looked up.
    engine::Director::shared()->advance(1.0 / 60);
    engine::Scene* running = engine::Director::shared()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getTag(), 7);

    // The back key is listened to from launch on: it asks over the running scene.
    const unsigned children = running->getChildrenCount();
    // The one delegate is the host's own, as Home.lua registers none.
    EXPECT_EQ(engine::Director::shared()->getKeypadDispatcher()->delegateCount(), 1u);
    engine::Director::shared()->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Back);
    // Exactly one node is added, and as the last child, where the next line looks for the dialog.
    ASSERT_EQ(running->getChildrenCount(), children + 1);
    EXPECT_NE(dynamic_cast<MessageDlg*>(running->getChildren().back()), nullptr);
}

// The game folder holds Home.lua and none of the dialog's pictures: the back key's question is still drawn (a
// plain panel and plain buttons captioned by their icons' names) and its cancel button closes it.
TEST_F(HostBoot, BackKeyInAFolderWithoutPicturesGivesAPlainDialogThatCloses) {
    // Captured from before the launch on, so the counts of missing pictures below cover the whole
    // run.
    std::vector<std::string> log;
    engine::LogSink previous = engine::setLogSink([&log](const std::string& line) { log.push_back(line); });
    tova_renderer_native_init(640, 960);
    engine::Director* director = engine::Director::shared();
    director->advance(1.0 / 60);
    engine::Scene* running = director->getRunningScene();
    ASSERT_NE(running, nullptr);
    const engine::Rect screen(engine::Point(), director->getWinSize());
    // Two presses open two dialogs that need the same pictures, which is what makes the check for
    // a single log line meaningful.
    for (int press = 0; press < 2; ++press) {
        director->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Back);
        director->advance(0.5);  // past the opening animation
    }

    // Gathered in a list of their own, because closing the dialogs later changes the scene's
    // children.
    std::vector<MessageDlg*> dialogs;
    for (engine::Node* child : running->getChildren())
        if (auto* dialog = dynamic_cast<MessageDlg*>(child)) dialogs.push_back(dialog);
    ASSERT_EQ(dialogs.size(), 2u);
    for (MessageDlg* dialog : dialogs) {
        EXPECT_TRUE(dialog->isVisible());
        // The panel has a size although its picture is missing, and both of its corners have to
        // lie on the screen.
        const engine::Rect panel = dialog->getPanel()->boundingBox();
        EXPECT_EQ(panel.size, engine::Size(520, 340));
        EXPECT_TRUE(screen.containsPoint(engine::Point(panel.getMinX(), panel.getMinY())));
        EXPECT_TRUE(screen.containsPoint(engine::Point(panel.getMaxX(), panel.getMaxY())));
        const auto& buttons = dialog->getButtonRow()->getChildren();
        ASSERT_EQ(buttons.size(), 2u);
        // In the order of the row's children: cancel comes first, and the taps below rely on that
        // when they take the front button.
        const char* captions[] = {"lbl_cancel", "lbl_sure"};
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_GT(buttons[i]->getContentSize().width, 0);
            EXPECT_GT(buttons[i]->getContentSize().height, 0);
            // Stays null when the button has no label among its parts, which the assertion catches
            // before the text is read.
            const engine::Label* caption = nullptr;
            for (engine::Node* part : buttons[i]->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(part)) caption = label;
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->getString(), captions[i]);
        }
    }
    // each missing picture is named once, however many dialogs ask for it
    EXPECT_EQ(std::count(log.begin(), log.end(), "cannot load image tv_min_bg.png"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cannot load image btn_gray.png"), 1);

    // the newest dialog answers first; cancel closes each and the game goes on
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    // Goes backwards because children are listed in the order they were added, so the newest
    // dialog is the last.
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog) {
        engine::Node* cancel = (*dialog)->getButtonRow()->getChildren().front();
        const engine::Size size = cancel->getContentSize();
        // The middle of the button in its own coordinates, turned into the world coordinates that
        // touches use.
        const engine::Point at = cancel->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
        ASSERT_TRUE(screen.containsPoint(at));
        touches->touchesBegan({{0, at}});
        touches->touchesEnded({{0, at}});
        // Gives the closing a frame before the next dialog is tapped.
        director->advance(1.0 / 60);
    }
    for (engine::Node* child : running->getChildren()) EXPECT_EQ(dynamic_cast<MessageDlg*>(child), nullptr);
    // Cancel must not end the game, as the question's other button might.
    EXPECT_FALSE(director->isEnded());
    // The sink writes into a local list, so it has to be replaced before that list goes.
    engine::setLogSink(previous);
}

// Both files are found in the data directory first. The helper lies there without its folder, so
// lib.helper is also matched by its last part alone.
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
    // The launch has run the script by now, so the lines are complete and the local list can be
    // let go.
    engine::setLogSink(previous);
    bool named = false;
    // Lua shortens long chunk names from the front, so the data directory shows as its last folder
    for (const std::string& line : lines)
        named = named || (line.find("from file " + dataDir + "Home.lua") != std::string::npos &&
                          line.find("/data/Home.lua:1:") != std::string::npos);
    EXPECT_TRUE(named) << (lines.empty() ? "(no log)" : lines.back());
}

// Kept outside the observer, so each case that counts sets it back to 0 before its launch.
int g_backgroundPosts = 0;
// The notification center calls back through a method of an engine object, hence this small class.
class BackgroundCounter : public engine::Object {
public:
    void onPost(engine::Object*) { ++g_backgroundPosts; }
};

// Counts the restore calls and is otherwise the null renderer.
class RestoreCountingRenderer : public engine::NullRenderer {
public:
    bool contextRestored() override {
        ++restores;
        return true;
    }
    int restores = 0;
};

// The second creation must renew the graphics and nothing else: same host object, same Lua state,
// same frame size, but textures read again from their files.
TEST_F(HostBoot, SecondSurfaceCreationRestoresContextWithoutSecondHost) {
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "dot.png", red, 1, 1));
    RestoreCountingRenderer renderer;
    // Set before the launch, so the host works with this renderer from the start.
    engine::Director::shared()->setRenderer(&renderer);
    BackgroundCounter counter;
    engine::NotificationCenter::shared()->addObserver(&counter, notification_selector(BackgroundCounter::onPost),
                                                      "event_come_to_background");
    g_backgroundPosts = 0;

    tova_renderer_native_init(640, 960);
    engine::Application* host = engine::Application::shared();
    // The reference keeps this very texture alive, so the pixels compared later belong to the same
    // object and not to a new one.
    engine::Ref<engine::Texture2D> texture(engine::TextureCache::shared()->addImage("dot.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(g_backgroundPosts, 0);
    EXPECT_EQ(renderer.restores, 0);

    // The file changes between the two creations: the texture can turn blue only if it is decoded
    // from the file again.
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "dot.png", blue, 1, 1));
    // A different size on purpose; the view is expected to keep 640 by 960.
    tova_renderer_native_init(800, 600);
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_EQ(renderer.restores, 1);
    EXPECT_EQ(texture->getPixels(), std::vector<uint8_t>(blue, blue + 4)) << "textures are decoded again";
    EXPECT_EQ(engine::Application::shared(), host);
    // Home.lua adds 1 to boots on each run, so "1" means it has not run again.
    EXPECT_EQ(global("boots"), "1");
    EXPECT_EQ(engine::GLView::shared()->getFrameSize(), engine::Size(640, 960));

    engine::NotificationCenter::shared()->removeAllObservers(&counter);
    // Done here and not left to TearDown, because the renderer is a local that is gone by then. It
    // is detached only after host and textures have let go of it.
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
    // A frame has to run first, so that the pause below is a new one.
    engine::Director::shared()->advance(1.0 / 60);

    app->enterBackground();
    app->enterBackground();  // the window minimised twice: one pause
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_FALSE(engine::Director::shared()->isAnimating());
    // Still the same pause: the context is restored, but the count stays at 1 because no frame has
    // run since the first post.
    tova_renderer_native_init(640, 960);  // the phone's resume with a lost context, before any frame
    app->enterForeground();
    EXPECT_EQ(g_backgroundPosts, 1);
    EXPECT_TRUE(engine::Director::shared()->isAnimating());
    EXPECT_EQ(renderer.restores, 1);

    // This frame ends the old pause, so the next enterBackground() posts again and the count
    // becomes 2.
    engine::Director::shared()->advance(1.0 / 60);
    app->enterBackground();
    EXPECT_EQ(g_backgroundPosts, 2);
    app->enterForeground();
    engine::Director::shared()->advance(1.0 / 60);
    // The frame before it makes this a new event: with no pause to account for it, the re-creation
    // posts by itself, 3 in all.
    tova_renderer_native_init(640, 960);  // a context lost without a pause
    EXPECT_EQ(g_backgroundPosts, 3);

    engine::NotificationCenter::shared()->removeAllObservers(&counter);
    tova_host_shutdown();
    engine::Director::shared()->setRenderer(nullptr);
}

// Searches the tree for a tag.
bool hasTag(const engine::Node* node, int tag) {
    // The given node counts too, so the tag of the scene itself is covered and not only those of
    // its descendants.
    if (node->getTag() == tag) return true;
    for (const engine::Node* child : node->getChildren()) {
        if (hasTag(child, tag)) return true;
    }
    return false;
}

// A reload after the files changed: the new Home.lua runs in a fresh state over the changed picture, and nothing
// of the old run is left to fire: no scene, node, timer, touch handler or notification observer.
TEST_F(HostBoot, ReloadRunsTheChangedScriptAndLeavesNothingOfTheOldOne) {
    std::vector<std::string> log;
    engine::LogSink previous = engine::setLogSink([&log](const std::string& line) { log.push_back(line); });
    // 256 zero bytes, enough for the 8 by 8 picture; the 4 by 4 one uses the first 64 of them.
    const uint8_t pixels[8 * 8 * 4] = {};
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "pic.png", pixels, 4, 4));
    // A template for both runs. The version goes into each printed line, so the log tells which
    // run's touch handler, timer or observer has fired, and the tags tell the nodes of the two
    // runs apart.
    const std::string home = R"(
        version = "VERSION"
        local scene = Scene:create()
        scene:setTag(TAG)
        local layer = Layer:create()
        layer:setTag(TAG + 1)
        layer:registerScriptTouchHandler(function() print("touch VERSION") return true end)
        layer:setTouchEnabled(true)
        scene:addChild(layer)
        local picture = Sprite:create("pic.png")
        picture:setTag(TAG + 2)
        layer:addChild(picture)
        Director:getInstance():getScheduler():scheduleScriptFunc(function() print("tick VERSION") end, 0, false)
        NotificationCenter:shared():registerScriptObserver(scene, function() print("heard VERSION") end, "ping")
        Director:getInstance():runWithScene(scene)
    )";
    // Each loop ends when its placeholder is gone, which holds as long as no inserted text
    // contains it. With tag 10, "TAG + 1" becomes "10 + 1", which Lua works out to 11 for the
    // layer; the picture gets 12.
    auto homeFor = [&](const std::string& version, int tag) {
        std::string text = home;
        for (size_t at; (at = text.find("VERSION")) != std::string::npos;) text.replace(at, 7, version);
        for (size_t at; (at = text.find("TAG")) != std::string::npos;) text.replace(at, 3, std::to_string(tag));
        return text;
    };
    write(assetsDir + "Home.lua", homeFor("one", 10));
    auto texts = [](const std::string& hello) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><resources><string name="hello">)" + hello +
               "</string></resources>";
    };
    write(assetsDir + "prompt_zhs.xml", texts("old"));
    tova_renderer_native_init(640, 960);
    EXPECT_STREQ(ResourceMgr::getText("hello"), "old");
    engine::Director* director = engine::Director::shared();
    // Lets the old run live for a moment, so its timer is really running when the reload comes.
    director->advance(2.0 / 60);
    ASSERT_EQ(director->getRunningScene()->getTag(), 10);
    // Set from outside the scripts, so the new Home.lua cannot overwrite it by chance; it can
    // vanish only with the whole state.
    lua_pushinteger(lua(), 42);
    lua_setglobal(lua(), "leftover");
    // Remembered to show later that the handler under the same name is another one.
    const int oldObserver = engine::NotificationCenter::shared()->getObserverHandlerByName("ping");

    // Script, picture and texts all change before the one reload, which has to pick up each of
    // them.
    write(assetsDir + "Home.lua", homeFor("two", 20));
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "pic.png", pixels, 8, 8));
    write(assetsDir + "prompt_zhs.xml", texts("new"));
    tova_host_reload();
    EXPECT_STREQ(ResourceMgr::getText("hello"), "new") << "the text catalogue is read again";
    // Drops what the old run printed while it was still allowed to, so any "one" line found below
    // was fired after the reload.
    log.clear();
    // Three frames in one call: a timer with interval 0 fires once in each, hence the 3 ticks
    // counted below.
    director->advance(3.0 / 60);
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    touches->touchesBegan({{0, engine::Point(10, 10)}});
    touches->touchesEnded({{0, engine::Point(10, 10)}});
    // Posted from here, so both observers would print if the old one were still registered.
    engine::NotificationCenter::shared()->postNotification("ping");

    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTag(), 20);
    EXPECT_EQ(director->getSceneCount(), 1u);
    for (int oldTag : {10, 11, 12}) EXPECT_FALSE(hasTag(scene, oldTag)) << oldTag;
    EXPECT_EQ(global("version"), "two");
    EXPECT_EQ(global("leftover"), "nil");  // a fresh state
    // The layer has tag 20 + 1 and the picture 20 + 2.
    engine::Node* picture = scene->getChildByTag(21)->getChildByTag(22);
    ASSERT_NE(picture, nullptr);
    // The file went from 4 by 4 to 8 by 8, so the size shows whether the old picture was still
    // cached.
    EXPECT_EQ(picture->getContentSize(), engine::Size(8, 8)) << "the changed picture is read again";
    auto count = [&log](const std::string& text) { return std::count(log.begin(), log.end(), text); };
    EXPECT_EQ(count("tick one"), 0);
    EXPECT_EQ(count("tick two"), 3);
    EXPECT_EQ(count("touch one"), 0);
    // A lower bound only, since began and ended can both reach the same handler.
    EXPECT_GE(count("touch two"), 1);
    EXPECT_EQ(count("heard one"), 0);
    EXPECT_EQ(count("heard two"), 1);
    EXPECT_NE(engine::NotificationCenter::shared()->getObserverHandlerByName("ping"), oldObserver);
    engine::setLogSink(previous);

    // The back key stays as launched.
    EXPECT_EQ(director->getKeypadDispatcher()->delegateCount(), 1u);
    const unsigned children = scene->getChildrenCount();
    director->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Back);
    ASSERT_EQ(scene->getChildrenCount(), children + 1);
    EXPECT_NE(dynamic_cast<MessageDlg*>(scene->getChildren().back()), nullptr);
}

// A reload whose script fails reports the error and leaves a host that the next reload brings back.
TEST_F(HostBoot, FailedReloadReportsTheErrorAndTheNextOneRecovers) {
    write(assetsDir + "Home.lua",
          "local scene = Scene:create() scene:setTag(1) Director:getInstance():runWithScene(scene)");
    tova_renderer_native_init(640, 960);
    std::vector<std::string> errors;
    // Set after the good launch, so the list holds errors of the reloads only.
    engine::ScriptErrors::setListener([&errors](const std::string& message) { errors.push_back(message); });

    write(assetsDir + "Home.lua", "local scene = Scene:create(");  // a syntax error
    tova_host_reload();
    engine::Director::shared()->advance(1.0 / 60);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Home.lua"), std::string::npos) << errors[0];
    // The old scene is gone although no new one came: a failed reload does not fall back to the
    // previous run.
    EXPECT_EQ(engine::Director::shared()->getRunningScene(), nullptr);

    write(assetsDir + "Home.lua",
          "local scene = Scene:create() scene:setTag(3) Director:getInstance():runWithScene(scene)");
    tova_host_reload();
    engine::Director::shared()->advance(1.0 / 60);
    // Still the one error from before, so the second reload reported nothing.
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_NE(engine::Director::shared()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::Director::shared()->getRunningScene()->getTag(), 3);
    // The listener writes into a local list and must not outlast it.
    engine::ScriptErrors::setListener(nullptr);
}

}  // namespace

// The assets also hold Home.lua, the helper and the text catalogue, so a launch that copied too
// much would show in the list.
TEST_F(HostBoot, FirstLaunchCopiesTheLevelAndEffectFilesOnly) {
    write(assetsDir + "lvl1", "level one");
    write(assetsDir + "effects", "effects");
    write(assetsDir + "prompt_zhs.xml", R"(<r><string name="btn_sure">ok</string></r>)");
    tova_renderer_native_init(640, 960);
    // The launch has done its copying by now, and the folder is read with the host down.
    tova_host_shutdown();
    std::vector<std::string> copied;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (entry.is_regular_file()) copied.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    std::sort(copied.begin(), copied.end());
    // the store and its version file may sit there too once the store is open; nothing else is copied
    std::erase_if(copied, [](const std::string& name) { return name.find("db") != std::string::npos; });
    EXPECT_EQ(copied, (std::vector<std::string>{"effects", "lvl1"}));

    // Stands for a level file changed since the first launch; the packaged one still says "level
    // one", so an overwrite would show.
    write(dataDir + "lvl1", "played");
    tova_renderer_native_init(640, 960);
    EXPECT_EQ(read(dataDir + "lvl1"), "played");  // a second launch copies nothing over it
}

// A start notes itself at launch and clears the note after ten seconds of play; a launch that finds the notes of
// two starts that never got that far moves the downloads aside and starts on the packaged files.
TEST_F(HostBoot, StartsThatKeepDyingPutTheDownloadsInQuarantine) {
    const std::string note = dataDir + ".tova-starts";
    tova_renderer_native_init(640, 960);
    engine::Director* director = engine::Director::shared();
    EXPECT_EQ(read(note), "1\n");
    director->advance(9);
    EXPECT_TRUE(std::filesystem::exists(note));
    director->advance(1.5);
    EXPECT_FALSE(std::filesystem::exists(note)) << "a start that ran ten seconds is over";
    tova_host_shutdown();
    ASSERT_TRUE(std::filesystem::exists(dataDir + "tovaMbz.db"));

    // One start that died: nothing is moved yet.
    const std::string picture = "0123456789abcdef0123456789abcdef";  // a screen's picture, named by its address
    write(dataDir + "md5.xml", R"(<resources><string name="bk_default.png">d41d8cd98f00b204e9800998ecf8427e</string>
        <string name="news.txt">d41d8cd98f00b204e9800998ecf8427e</string></resources>)");
    write(assetsDir + "images/title.png", "packaged");  // md5.xml no longer names it, but it hid a packaged file
    const std::vector<std::string> downloads = {"md5.xml", "bk_default.png", "news.txt", picture, "title.png"};
    for (const std::string& name : downloads)
        if (name != "md5.xml") write(dataDir + name, "downloaded");
    write(dataDir + ".news.txt.new", "half an update");
    write(dataDir + "best_score", "900");  // the game's own files, which no update brought
    write(dataDir + "saves/slot1", "level 7");
    write(note, "1\n");
    tova_renderer_native_init(640, 960);
    EXPECT_EQ(read(note), "2\n");
    tova_host_shutdown();  // an orderly end clears the note: put back what a second death leaves
    EXPECT_FALSE(std::filesystem::exists(note));
    for (const std::string& name : downloads) EXPECT_TRUE(std::filesystem::exists(dataDir + name)) << name;
    write(note, "2\n");

    std::vector<std::string> log;
    std::mutex logged;  // the store opens on a thread of its own and logs from there
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(logged);
        log.push_back(line);
    });
    tova_renderer_native_init(640, 960);
    DatabaseDao::waitUntilOpen();
    engine::setLogSink(previous);
    for (const std::string& name : downloads) {
        EXPECT_FALSE(std::filesystem::exists(dataDir + name)) << name;
        EXPECT_TRUE(std::filesystem::exists(dataDir + "quarantine/" + name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir + ".news.txt.new"));
    EXPECT_EQ(read(dataDir + "best_score"), "900");
    EXPECT_EQ(read(dataDir + "saves/slot1"), "level 7");
    EXPECT_FALSE(read(dataDir + "tovaMbz.db").empty());
    EXPECT_FALSE(std::filesystem::exists(dataDir + "quarantine/tovaMbz.db"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "db_version.config"));
    EXPECT_EQ(read(note), "1\n");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("quarantine") != std::string::npos; }),
              1);
}

// A downloaded picture that does not decode, or a sound whose header is unsound, gives way to the packaged file of
// its name; the player's own files are never removed, whatever a script asks to draw.
TEST_F(HostBoot, UnusableDownloadedPictureOrSoundGivesWayToThePackagedOne) {
    tova_renderer_native_init(640, 960);
    std::vector<uint8_t> pixels(4 * 3 * 2, 255);
    ASSERT_TRUE(engine::Image::savePng(assetsDir + "pic.png", pixels.data(), 3, 2));
    write(dataDir + "pic.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    write(dataDir + "only.png", "GIF89a");
    engine::TextureCache* cache = engine::TextureCache::shared();
    engine::Texture2D* texture = cache->addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "pic.png"));
    EXPECT_EQ(cache->addImage("only.png"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "only.png"));  // fetched again by whoever downloaded it

    ASSERT_TRUE(std::filesystem::exists(dataDir + "tovaMbz.db"));
    EXPECT_EQ(cache->addImage("tovaMbz.db"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "tovaMbz.db"));

    std::string wav = read(std::string(TOVA_GAME_DIR) + "click.wav");
    ASSERT_GT(wav.size(), 44u);
    write(assetsDir + "background.wav", wav);
    wav[22] = 0;  // no channels: the audio library would divide by zero
    write(dataDir + "background.wav", wav);
    engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
    EXPECT_TRUE(engine::AudioEngine::shared().playBackgroundMusic("background.wav", true));
    EXPECT_FALSE(std::filesystem::exists(dataDir + "background.wav"));
    EXPECT_EQ(engine::AudioEngine::shared().playEffect("tovaMbz.db"), 0u);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "tovaMbz.db"));
    engine::AudioEngine::end();
}
