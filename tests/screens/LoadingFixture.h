/*
 * Sets up a loading screen that a test can drive from its opening to its start buttons. SetUp
 * writes the pictures and texts, points the environment at the scripted server and opens an empty
 * store. A case scripts the answers first with serveLogin and serveFiles, then calls open, then
 * started, and steps frames with runUntil until a dialog or the start menu shows. The updates
 * gathered by started are shared with worker threads, so TearDown waits for them before it removes
 * the data directory.
 */
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/HttpService.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "resources/FileUtil.h"
#include "resources/ResourceUpdate.h"
#include "screens/LoadingLayer.h"
#include "store/DatabaseDao.h"
#include "tests/screens/DialogFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/StepUntil.h"
#include "toolkit/ProgressSprite.h"
#include "toolkit/SoundMenu.h"
#include "util/TypeUtil.h"

// The loading screen on the null renderer with the pictures it names, a store in a data directory of its own, and
// one scripted server on 127.0.0.1 standing for both the game server and the resource server.
class LoadingTest : public DialogTest {
protected:
    // Cases also set, hold or release this path themselves to make the listing fail or come late.
    static constexpr char kListPath[] = "/res6.list.Official_and";

    void SetUp() override {
        DialogTest::SetUp();
        dataDir = freshDataDir();
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        useServer(server.url());
        for (const char* name : {"bk_default.png", "bk_home_1.png", "bk_home_14.png", "bk_home_13.png"})
            writePng(assets / name, 640, 400, {80, 120, 200, 255});
        for (const char* name : {"bk_home_3.png", "bk_home_4.png", "bk_home_5.png", "bk_home_6.png", "bk_home_7.png",
                                 "bk_home_8.png", "bk_home_9.png", "bk_home_10.png", "bk_home_11.png", "bk_home_12.png",
                                 "loading_2back.png", "loading_1biaozhen.png"})
            writePng(assets / name, 60, 40, {200, 160, 60, 255});
        for (const char* name :
             {"tv_weixin_bt.png", "tv_weixin_bt_down.png", "tv_weixin_bt2.png", "tv_weixin_bt2_down.png"})
            writePng(assets / name, 200, 60, {60, 160, 60, 255});
        writePng(assets / "resource_loading.png", 400, 20, {60, 200, 60, 255});
        writePng(assets / "resource_loading_bg.png", 420, 30, {40, 40, 40, 255});
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before ResourceMgr::init(). Cases compare these short texts literally with contentText.
        std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
            << R"(<resources><string name="network_error">No network</string>)"
               R"(<string name="network_error_2">Update failed</string>)"
               R"(<string name="network_error_3">No list</string>)"
               R"(<string name="update_error_digest">Mismatch</string>)"
               R"(<string name="lbl_init_info">Updating</string>)"
               R"(<string name="lbl_low_version">Too old</string></resources>)";
        ResourceMgr::init();
        TypeUtil::init();
        DatabaseDao::initdb();
        // An earlier case's login may have left a player selected, such as 7.
        DatabaseDao::setUserId(0);
    }
    // The order matters: held answers are released first so that no request or worker stays
    // blocked on them, then the workers finish, and the directory they write into goes last.
    void TearDown() override {
        server.releaseAll();
        engine::HttpService::shared().shutdown();  // a held login must not outlive the case
        for (auto& update : updates) waitFor([&] { return !update->busy(); });
        updates.clear();
        DialogTest::TearDown();
        engine::AutoreleasePool::shared().drain();
        ::unsetenv("TOVA_DATA_DIR");
        ::unsetenv("TOVA_SERVER");
        ::unsetenv("TOVA_RESOURCES");
        std::filesystem::remove_all(dataDir);
    }

    // The url must end in a slash, since "tova/" is appended directly: one ending in "8080/" gives
    // "8080/tova/" for the game server.
    static void useServer(const std::string& url) {
        ::setenv("TOVA_SERVER", (url + "tova/").c_str(), 1);
        ::setenv("TOVA_RESOURCES", url.c_str(), 1);
    }

    // The screen in the running scene, which also holds its dialogs.
    LoadingLayer* open(int handler1 = 0, int handler2 = 0) {
        LoadingLayer* layer = LoadingLayer::create(scene, handler1, handler2);
        scene->addChild(layer);
        return layer;
    }
    // Frames of the test clock, with a little real time for the workers and the servers, until done holds.
    static bool runUntil(const std::function<bool()>& done) {
        return stepUntil(done, [] {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // Sleeps without running frames, so it also works once the screen is gone. It gives up
    // silently after ten seconds; a caller that depends on the condition must check it again.
    static void waitFor(const std::function<bool()>& done) {
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !done() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs the screen until its work has started, and keeps its update for the teardown to wait on.
    std::shared_ptr<ResourceUpdate> started(LoadingLayer* layer) {
        EXPECT_TRUE(runUntil([&] { return layer->getResourceUpdate() != nullptr; }));
        // Shared ownership keeps the update readable after its screen is freed, as when a case
        // removes the layer in mid-download.
        updates.push_back(layer->getResourceUpdate());
        return layer->getResourceUpdate();
    }
    static bool done(LoadingLayer* layer) { return layer->getStartMenu()->isVisible(); }

    void serveLogin(const std::string& answer) {
        server.set("/tova/login.action", "{\"loginResponse\":" + answer + "}");
    }
    // Files a.png and b.png give the list "a.png,b.png" and one digest each in md5.xml. The map
    // sorts the names, so cases can count on a.png being listed before b.png. Setting another body
    // for a file afterwards leaves its digest unchanged, which is how a case gets a mismatch.
    void serveFiles(const std::map<std::string, std::string>& files) {
        std::string list, xml = "<resources>";
        for (const auto& [name, body] : files) {
            list += (list.empty() ? "" : ",") + name;
            xml += "<string name=\"" + name + "\">" + FileUtil::digestString(body) + "</string>";
            server.set("/res6/" + name, body);
        }
        server.set(kListPath, list.empty() ? "nothing" : list);  // the marker alone: a usable list of no files
        server.set("/res6/md5.xml", xml + "</resources>");
    }
    // The text of every label of a dialog's content.
    static std::string contentText(MessageDlg* dialog) {
        std::string text;
        // Visits a node before its children and ends each label with a bar, so two labels read "No
        // network|No list|" and none gives an empty string. The lambda calls itself, hence
        // std::function instead of auto.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::Label*>(node)) text += label->getString() + "|";
            for (engine::Node* child : node->getChildren()) walk(child);
        };
        walk(dialog->getContent());
        return text;
    }
    // Index 0 is the leftmost child in the row's list order; in the version dialog 0 cancels and 1
    // confirms. The cast is unchecked, so the row may hold menu items only.
    static engine::MenuItem* button(MessageDlg* dialog, unsigned index) {
        return static_cast<engine::MenuItem*>(dialog->getButtonRow()->getChildren().at(index));
    }
    // A missing file also reads as an empty string, so absence has to be tested with
    // FileUtil::exist.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Ends in a separator: cases append file names to it directly.
    std::string dataDir;
    ScriptedServer server;
    std::vector<std::shared_ptr<ResourceUpdate>> updates;
};
