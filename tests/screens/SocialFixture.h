#pragma once
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/HttpService.h"
#include "engine/scene/Label.h"
#include "host/platform/OverlayFileUtils.h"
#include "screens/PictureDownload.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/LevelStoreInfo.h"
#include "store/UserInfo.h"
#include "tests/screens/DialogFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/StepUntil.h"
#include "util/TypeUtil.h"

// The social and ranking panels on the null renderer: the dialogs' assets and the panels' pictures, a store in a
// data directory of its own (behind the overlay, as the host has it) holding the player `kMe`, and one scripted
// server on 127.0.0.1 that is the game server (/tova/NAME.action) and serves the players' pictures (/pics/...).
class SocialTest : public DialogTest {
protected:
    static constexpr int64_t kMe = 42;

    void SetUp() override {
        DialogTest::SetUp();
        dataDir = freshDataDir();
        ::setenv("TOVA_SERVER", (server.url() + "tova/").c_str(), 1);
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
        for (const char* name :
             {"bk_social_bar.png", "tv_prop_play_bt_bg.png", "tv_friend_top_bar_notice.png", "bangdingguanggao.png"})
            writePng(assets / name, 500, 80, {230, 210, 170, 255});
        for (const char* name : {"morentouxiang.png", "btn_sound.png", "sound_effective.png", "xiaoxiicon.png",
                                 "xiaoxiicon2.png", "xiaoxiicon_shuzibeijing.png", "tv_store_xin.png"})
            writePng(assets / name, 64, 64, {200, 90, 60, 255});
        for (const char* name :
             {"lbl_friend.png", "lbl_hep_friends.png", "lbl_get_gift.png", "lbl_select_all.png", "lbl_get_gifts.png",
              "lbl_help.png", "lbl_close.png", "lbl_close_gray.png", "lbl_get.png", "lbl_send.png", "lbl_clear.png",
              "tv_qq_bt.png", "yaoqinggengduohaoyou.png", "tv_loser_top_title.png", "tv_prop_world_top_title.png"})
            writePng(assets / name, 120, 40, {250, 250, 250, 255});
        writePng(assets / "bk_social.png", 585, 720, {240, 220, 180, 255});
        writePng(assets / "bk_op.png", 640, 960, {0, 0, 0, 128});
        writePng(assets / "pic.png", 40, 20, {90, 180, 90, 255});
        std::ifstream picture(assets / "pic.png", std::ios::binary);
        server.set("/pics/a.png", std::string(std::istreambuf_iterator<char>(picture), {}));
        std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
            << R"(<resources><string name="lbl_send_heart">sent</string>)"
               R"(<string name="lbl_get_heart">asked</string>)"
               R"(<string name="lbl_receive_heart">received</string>)"
               R"(<string name="lbl_receive_heart_full">full</string>)"
               R"(<string name="lbl_notice_1">n1</string><string name="lbl_notice_2">n2</string>)"
               R"(<string name="lbl_notice_3">n3</string></resources>)";
        ResourceMgr::init();
        TypeUtil::init();
        DatabaseDao::initdb();
        DatabaseDao::setUserId(kMe);
    }
    void TearDown() override {
        server.releaseAll();
        engine::HttpService::shared().shutdown();  // a held exchange must not outlive the case
        for (int i = 0; i < 1000 && PictureDownload::runningWorkers() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DialogTest::TearDown();
        engine::AutoreleasePool::shared().drain();
        ::unsetenv("TOVA_DATA_DIR");
        ::unsetenv("TOVA_SERVER");
        std::filesystem::remove_all(dataDir);
    }

    // The player's profile (status 106: bound to the social account).
    static void storeMe(int status, const std::string& nickname = "me", int life = 3, int coin = 10) {
        UserInfo me;
        me.setId(kMe);
        me.setStatus(status);
        me.setNickname(nickname);
        me.setLife(life);
        me.setCoin(coin);
        DatabaseDao::setUserInfo(me);
    }
    static void storeFriend(int64_t uid, const std::string& nickname, int level, const std::string& figureUrl = "") {
        FriendList row;
        row.setUid(uid);
        row.setNickName(nickname);
        row.setLevel(level);
        row.setFigureUrl(figureUrl);
        DatabaseDao::setFriendList(row);
    }
    static void storeScore(int level, int score) {
        LevelStoreInfo result;
        result.setLid(level);
        result.setScore(score);
        DatabaseDao::setLevelStoreInfo(result);
    }

    void answer(const std::string& name, const std::string& body) {
        server.set("/tova/" + name + ".action", "{\"" + name + "Response\":" + body + "}");
    }
    static std::string path(const std::string& name) { return "/tova/" + name + ".action"; }
    // The JSON of every request of that name the server received.
    std::vector<Json::Value> sent(const std::string& name) const {
        std::vector<Json::Value> requests;
        for (const std::string& body : server.bodies(path(name))) {
            Json::Value value;
            Json::Reader().parse(body, value);
            requests.push_back(value);
        }
        return requests;
    }
    // Frames of the test clock with a little real time for the workers and the server, until done holds.
    static bool runUntil(const std::function<bool()>& done) {
        return stepUntil(done, [] {
            frames(6);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // The texts of the labels under node, depth first.
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<std::string> found;
        std::function<void(engine::Node*)> walk = [&](engine::Node* at) {
            if (auto* label = dynamic_cast<engine::Label*>(at)) found.push_back(label->getString());
            for (engine::Node* child : at->getChildren()) walk(child);
        };
        walk(node);
        return found;
    }
    // The toasts' texts now in the running scene.
    std::vector<std::string> toasts() const {
        std::vector<std::string> found;
        for (MessageDlg* dialog : dialogs())
            for (const std::string& text : texts(dialog)) found.push_back(text);
        return found;
    }

    std::string dataDir;
    ScriptedServer server;
};
