#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "devserver/DevServer.h"
#include "tests/support/PlayerRun.h"
#include "tests/support/JsonReading.h"

namespace fs = std::filesystem;

namespace {

// Whether the dump holds a node of the class (a visible one, when visibleOnly, under visible parents).
bool holds(const Json::Value& node, const std::string& className, bool visibleOnly = false) {
    if (visibleOnly && !node["visible"].asBool()) return false;
    if (node["class"].asString() == className) return true;
    for (const Json::Value& child : node["children"]) {
        if (holds(child, className, visibleOnly)) return true;
    }
    return false;
}

// The sample game's first start, end to end: tova-player (headless, paced to real time) against the devserver on a
// free port of 127.0.0.1 with the game's own server content. The loading screen downloads the server's files into
// the empty data directory, logs in, shows its start buttons, and the first one leads to the title scene. Files
// stay in the build tree (player-first-start/ and player-first-start-packed/).
void playFirstStart(const fs::path& dir, const fs::path& assets) {
    fs::create_directories(dir / "data");
    devserver::DevServerOptions options;
    options.port = 0;
    options.content = fs::path(TOVA_GAME_DIR) / "server";
    options.data = dir / "server";
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

    std::ofstream(dir / "input.txt") << "at 4.0 dump " << (dir / "done.json").string() << "\n"
                                     << "at 4.2 tap 320 179\n"
                                     << "at 5.0 dump " << (dir / "title.json").string() << "\n"
                                     << "at 5.1 quit\n";
    const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(TOVA_PLAYER_PATH) + "' --assets '" +
                                assets.string() + "' --data-dir '" + (dir / "data").string() + "' --server '" + url +
                                "tova/' --resources '" + url + "' --headless --paced --seconds 6 --input '" +
                                (dir / "input.txt").string() + "' >'" + (dir / "player.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir / "player.log");
    server.stop();

    for (const char* name : {"home_bg.png", "news.txt", "server_banner.png", "server_notice.txt"}) {
        EXPECT_EQ(readFile(dir / "data" / name), readFile(fs::path(TOVA_GAME_DIR) / "server/res6" / name)) << name;
    }
    const Json::Value done = readJson(dir / "done.json")["scene"];
    EXPECT_TRUE(holds(done, "LoadingLayer"));
    EXPECT_TRUE(holds(done, "Menu", true));  // the start buttons
    const Json::Value title = readJson(dir / "title.json")["scene"];
    EXPECT_FALSE(holds(title, "LoadingLayer"));
    EXPECT_TRUE(holds(title, "Menu"));
    const std::string log = readFile(dir / "player.log");
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;
}

TEST(PlayerFirstStart, LoadingScreenUpdatesLogsInAndHandsOverToTheTitle) {
    const fs::path dir = fs::current_path() / "player-first-start";
    fs::remove_all(dir);
    playFirstStart(dir, TOVA_GAME_DIR);
}

// The same first start from what tova-pack makes of the game folder: encrypted scripts and level files, the rest
// copied. The level files reach the data directory encrypted, as the phone keeps them.
TEST(PlayerFirstStart, PackedGamePlaysItsFirstStart) {
    const fs::path dir = fs::current_path() / "player-first-start-packed";
    fs::remove_all(dir);
    const fs::path pack = dir / "pack";
    const std::string command = "'" + std::string(TOVA_PACK_PATH) + "' '" + TOVA_GAME_DIR + "' '" + pack.string() +
                                "' >'" + (dir.string() + ".pack.log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.string() + ".pack.log");
    const std::string home = readFile(pack / "assets" / "Home.lua");
    EXPECT_EQ(home.size() % 16, 0u);
    EXPECT_EQ(home.find("require"), std::string::npos);  // no source text left in the clear
    EXPECT_EQ(readFile(pack / "assets" / "btn_green.png"), readFile(fs::path(TOVA_GAME_DIR) / "btn_green.png"));
    EXPECT_NE(readFile(pack / "assets" / "lvl1"), readFile(fs::path(TOVA_GAME_DIR) / "lvl1"));
    EXPECT_FALSE(fs::exists(pack / "assets" / "server"));
    EXPECT_EQ(readFile(pack / "site" / "res6.list"), "home_bg.png,news.txt,server_banner.png,server_notice.txt");
    EXPECT_NE(readFile(pack / "site" / "res6" / "md5.xml").find("news.txt"), std::string::npos);

    playFirstStart(dir, pack / "assets");
    EXPECT_NE(readFile(dir / "player.log").find("packed game: scripts are decrypted"), std::string::npos);
    EXPECT_NE(readFile(dir / "data" / "lvl1"), readFile(fs::path(TOVA_GAME_DIR) / "lvl1"));  // copied encrypted
}

}  // namespace
