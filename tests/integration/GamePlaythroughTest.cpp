#include <gtest/gtest.h>

#include <json/reader.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "devserver/GameStore.h"
#include "engine/base/Array.h"
#include "resources/FileUtil.h"
#include "store/BadgeStoreInfo.h"
#include "store/DatabaseDao.h"
#include "store/LevelStoreInfo.h"
#include "store/PropStoreInfo.h"
#include "store/UserInfo.h"
#include "tests/support/JsonReading.h"
#include "tests/support/PlayerRun.h"
#include "tests/support/ScriptedServer.h"

#ifndef TOVA_TEST_TIME_SCALE
#define TOVA_TEST_TIME_SCALE 1
#endif

namespace fs = std::filesystem;

namespace {

// The sample game played by tova-player (headless, paced to real time) against the devserver on a free port of
// 127.0.0.1 with the game's own server content, as a player would over an evening, by two accounts (two data
// directories, two devices). After each run the test reads the account's store through DatabaseDao and the
// devserver's own store. The same play survives faults: the devserver killed and started again, the player killed
// after a won level, a resource whose digest is wrong. Screenshots of every screen stay in the build tree
// (game-playthrough/).
class GamePlaythrough : public ::testing::Test {
protected:
    struct Account {
        std::string name;
        std::string mac;  // the device: its account on the server and its store's key
        fs::path data() const { return root() / name / "data"; }
    };

    // The devserver as its own process, so that it can be killed; it keeps its port across a restart.
    struct ServerProcess {
        pid_t pid = 0;
        int port = 0;
        bool start(int wantedPort) {
            int out[2];
            if (::pipe(out) != 0) return false;
            pid = ::fork();
            if (pid == 0) {
                ::dup2(out[1], 1);
                ::close(out[0]);
                const std::string portText = std::to_string(wantedPort);
                const std::string content = (fs::path(TOVA_GAME_DIR) / "server").string();
                const std::string data = (root() / "server").string();
                ::execl(TOVA_DEVSERVER_PATH, "tova-devserver", "--port", portText.c_str(), "--content", content.c_str(),
                        "--data", data.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(out[1]);
            FILE* lines = ::fdopen(out[0], "r");
            char line[128] = {};
            const bool listening = lines && std::fgets(line, sizeof line, lines) &&
                                   std::sscanf(line, "listening on 127.0.0.1:%d", &port) == 1;
            if (lines) std::fclose(lines);
            return listening;
        }
        void kill() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
        ~ServerProcess() { kill(); }
    };

    void SetUp() override {
        fs::remove_all(root());
        fs::create_directories(root());
        ASSERT_TRUE(server.start(0));
        resources = url();
    }

    static fs::path root() {
        return fs::current_path() / "game-playthrough" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server.port) + "/"; }
    static fs::path shot(const std::string& name) { return root() / "screens" / (name + ".png"); }
    static std::string at(double seconds, const std::string& command) {
        return "at " + std::to_string(seconds) + " " + command + "\n";
    }
    static std::string screenshot(double seconds, const std::string& name) {
        return at(seconds, "screenshot " + shot(name).string());
    }
    static std::string dump(double seconds, const fs::path& file) { return at(seconds, "dump " + file.string()); }
    // A board cell's centre on this screen (640 x 960), as "x y": column c, row r from the top.
    static std::string cell(int c, int r) { return std::to_string(89 + 76 * c) + " " + std::to_string(810 - 76 * r); }

    // The shell command that plays the input (times in game seconds) for the account; run names its files.
    std::string command(const Account& account, const std::string& run, const std::string& input, double seconds,
                        const std::string& environment) const {
        const fs::path dir = root() / account.name;
        fs::create_directories(dir);
        fs::create_directories(root() / "screens");
        std::ofstream(dir / (run + ".txt")) << input;
        return "exec env SDL_AUDIODRIVER=dummy TOVA_MAC=" + account.mac + " TOVA_SOCIAL_NICK=" + account.name + " " +
               environment + " '" + TOVA_PLAYER_PATH + "' --assets '" + TOVA_GAME_DIR + "' --data-dir '" +
               account.data().string() + "' --server '" + url() + "tova/' --resources '" + resources +
               "' --headless --paced --seconds " + std::to_string(seconds) + " --input '" +
               (dir / (run + ".txt")).string() + "' >'" + (dir / (run + ".log")).string() + "' 2>&1";
    }
    // Plays it to its end; false when the player failed or a script error was logged.
    ::testing::AssertionResult play(const Account& account, const std::string& run, const std::string& input,
                                    double seconds, const std::string& environment = "") const {
        const std::string line = command(account, run, input, seconds, environment);
        const bool ran = std::system(line.c_str()) == 0;
        return checked(account, run, ran, line);
    }
    ::testing::AssertionResult checked(const Account& account, const std::string& run, bool ran,
                                       const std::string& line) const {
        const std::string output = readFile(root() / account.name / (run + ".log"));
        if (!ran || output.find("LUA ERROR") != std::string::npos)
            return ::testing::AssertionFailure() << line << "\n" << output;
        return ::testing::AssertionSuccess();
    }
    // Starts the play in the background; its process id.
    pid_t spawn(const Account& account, const std::string& run, const std::string& input, double seconds,
                const std::string& environment = "") const {
        const std::string line = command(account, run, input, seconds, environment);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    static void sleep(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    // Waits until done() holds, for at most two minutes (a loaded machine runs the player behind real time), longer
    // under an emulator.
    static bool waitFor(const std::function<bool()>& done) {
        for (int waited = 0; waited < 1200 * TOVA_TEST_TIME_SCALE; ++waited) {
            if (done()) return true;
            sleep(0.1);
        }
        return done();
    }
    static int exitStatus(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    // Opens the account's store as the host does (its data directory, its device's key) for the checks.
    struct Store {
        explicit Store(const Account& account) {
            ::setenv("TOVA_DATA_DIR", (account.data().string() + "/").c_str(), 1);
            ::setenv("TOVA_MAC", account.mac.c_str(), 1);
            DatabaseDao::initdb();
        }
        ~Store() {
            ::unsetenv("TOVA_DATA_DIR");
            ::unsetenv("TOVA_MAC");
        }
        UserInfo* player() const {
            engine::Array* users = DatabaseDao::getUserInfos();
            return users && users->count() == 1 ? static_cast<UserInfo*>(users->objectAtIndex(0)) : nullptr;
        }
    };

    // The devserver's store, read beside the running server.
    static void withServerStore(const std::function<void(devserver::GameStore&)>& check) {
        devserver::GameStore store;
        std::string error;
        ASSERT_TRUE(store.open(root() / "server", &error)) << error;  // beside the running server
        store.transaction([&] {
            check(store);
            return true;
        });
    }

    static bool holds(const fs::path& dumpFile, const std::string& className) {
        return findNode(readJson(dumpFile)["scene"], [&](const Json::Value& n) { return n["class"] == className; });
    }

    // Where a lesson's finger points at a cell on this screen: column c, row r from the top.
    static std::pair<int, int> finger(int c, int r) { return {71 + 76 * c, 901 - 76 * r - 84}; }
    // A lesson's move: the finger's start, then its moves (as the lesson's table gives them), dragged at t.
    static std::string lessonDrag(double t, int c, int r, const std::vector<std::pair<int, int>>& by) {
        auto [x, y] = finger(c, r);
        std::string path = std::to_string(x) + " " + std::to_string(y);
        for (auto [dx, dy] : by) path += " " + std::to_string(x += dx) + " " + std::to_string(y += dy);
        return at(t, "drag " + path + " over 0.6");
    }
    static constexpr int D = 76;
    // The lessons of levels 1 to 3, their moves two seconds apart from t.
    static std::string lessonOne(double t) {
        return lessonDrag(t, 0, 0, {{5 * D, 0}}) + lessonDrag(t + 2, 0, 1, {{D, -7 * D}}) +
               lessonDrag(t + 4, 0, 4, {{6 * D, 0}}) + lessonDrag(t + 6, 6, 0, {{-D, -8 * D}});
    }
    static std::string lessonTwo(double t) {
        return lessonDrag(t, 1, 0, {{0, -6 * D}, {D, 0}}) + lessonDrag(t + 2, 2, 2, {{0, -2 * D}, {D, 0}, {0, 4 * D}}) +
               lessonDrag(t + 4, 4, 2, {{3 * D, 0}, {0, -2 * D}, {-D, 0}});
    }
    static std::string lessonThree(double t) {
        const std::vector<std::tuple<int, int, std::vector<std::pair<int, int>>>> moves = {
            {4, 0, {{D, 0}}},   {3, 1, {{D, 0}}},  {4, 1, {{D, D}}},  {0, 5, {{0, -D}}},   {1, 4, {{0, -D}}},
            {1, 5, {{-D, -D}}}, {4, 3, {{0, -D}}}, {5, 6, {{-D, 0}}}, {4, 6, {{0, 2 * D}}}};
        std::string input;
        for (const auto& [c, r, by] : moves) {
            input += lessonDrag(t, c, r, by);
            t += 2;
        }
        return input;
    }

    // A first start up to level 1 won (about 26.5 s): the start button, level 1 from the map, its lesson played by
    // its finger paths and the rest by the board itself (TOVA_AUTOPLAY=1), and the result's dialog.
    static std::string firstStartToLevelOneWon() {
        return screenshot(4.0, "loading") + at(4.2, "tap 320 179") + screenshot(4.9, "map") + at(5.0, "tap 445 70") +
               screenshot(5.9, "level-lesson") + at(6.0, "tap 320 120") + at(6.5, "tap 320 120") + lessonOne(7.0) +
               screenshot(9.3, "level-chain") + screenshot(26.8, "level-won");
    }

    ServerProcess server;
    std::string resources;  // the resource root: the devserver's unless a test serves its own
    const Account first{"first", "0a:00:00:00:00:01"};
    const Account second{"second", "0a:00:00:00:00:02"};
};

TEST_F(GamePlaythrough, AnEveningOfPlayKeepsEveryResult) {
    const fs::path dir = root() / first.name;
    // The first start: the download and the login, the start button, level 1 from the map with its lesson played
    // by its finger paths and the rest by the board itself, the result, the walk to level 2 (which opens by itself
    // with its lesson), level 2's ranking (binding the social account from it), giving level 2 up (asked first),
    // its lost dialog with the short ranking, the retry, level 2's lesson and the board's win, and the walk that
    // opens level 3.
    const std::string firstEvening =
        firstStartToLevelOneWon() + dump(26.8, dir / "won.json") + at(27.5, "tap 320 368") +
        screenshot(29.5, "map-walk") + dump(33.5, dir / "level2.json") + at(33.6, "tap 560 50") +
        screenshot(34.2, "ranking-unbound") + at(34.3, "tap 320 522") + screenshot(36.0, "ranking-world") +
        dump(36.0, dir / "world.json") + at(36.2, "tap 320 157") + at(37.0, "tap 80 50") + screenshot(37.6, "give-up") +
        at(37.8, "tap 215 368") + dump(39.0, dir / "lost.json") + screenshot(39.0, "level-lost") +
        at(39.5, "tap 215 158") +
        // the retry: level 2 again, its lesson by its paths, then the board plays it through
        dump(41.5, dir / "retry.json") + at(41.6, "tap 320 120") + lessonTwo(42.2) + at(48.5, "tap 320 120") +
        screenshot(60.0, "level2-won") + at(60.2, "tap 320 368") +
        // the walk opens level 3, with its lesson
        dump(67.0, dir / "level3.json") + at(67.2, "quit");
    ASSERT_TRUE(play(first, "first-start", firstEvening, 69, "TOVA_AUTOPLAY=1"));
    for (const char* name : {"home_bg.png", "news.txt", "server_banner.png", "server_notice.txt"}) {
        EXPECT_EQ(readFile(first.data() / name), readFile(fs::path(TOVA_GAME_DIR) / "server/res6" / name)) << name;
    }
    EXPECT_TRUE(holds(dir / "won.json", "MessageDlg")) << "the result dialog";
    EXPECT_TRUE(holds(dir / "level2.json", "GuideLayer")) << "the walk opened level 2 with its lesson";
    EXPECT_TRUE(holds(dir / "world.json", "RankNode")) << "the level's ranking";
    EXPECT_TRUE(holds(dir / "lost.json", "RankNode")) << "the short ranking of a lost level";
    EXPECT_TRUE(holds(dir / "retry.json", "GuideLayer")) << "the retry started level 2 again, with its lesson";
    EXPECT_TRUE(holds(dir / "level3.json", "GuideLayer")) << "the won level 2 opened level 3 with its lesson";
    const std::string log = readFile(dir / "first-start.log");
    for (const char* end : {"board: level 1 won", "board: level 2 lost", "board: level 2 won"}) {
        EXPECT_NE(log.find(end), std::string::npos) << end << "\n" << log;
    }
    // every move of the lessons cleared its chain: no move line of this evening cleared nothing
    EXPECT_EQ(log.find(" cleared 0 "), std::string::npos) << log;

    // Level 3, opened from the map, has a lesson of pairs: each walked by its finger path clears two gems.
    ASSERT_TRUE(play(
        first, "lesson-three",
        lessonThree(1.0) + screenshot(5.3, "level3-lesson") + dump(19.5, dir / "level3-end.json") + at(19.6, "quit"),
        21, "TOVA_SCENE=level TOVA_LEVEL=3"));
    EXPECT_FALSE(holds(dir / "level3-end.json", "GuideLayer")) << "level 3's lesson was walked to its end";
    const std::string three = readFile(dir / "lesson-three.log");
    EXPECT_NE(three.find("board: move 9 chain 3 cleared 3"), std::string::npos) << three;
    EXPECT_EQ(three.find(" cleared 0 "), std::string::npos) << three;
    int64_t firstId = 0;
    {
        Store store(first);
        UserInfo* player = store.player();
        ASSERT_TRUE(player);
        firstId = player->getId();
        EXPECT_EQ(player->getLife(), 4) << "the lost level cost a life";
        ASSERT_TRUE(DatabaseDao::getLevelStoreInfo(2)) << "level 2, won after the retry";
        LevelStoreInfo* won = DatabaseDao::getLevelStoreInfo(1);
        ASSERT_TRUE(won);
        EXPECT_GE(won->getScore(), 600);
        EXPECT_GE(won->getStars(), 1);
        EXPECT_LE(won->getStars(), 3);
        EXPECT_TRUE(DatabaseDao::getBadgeStoreInfo("huizhang_1")) << "level 1 earns the first badge";
    }
    withServerStore([&](devserver::GameStore& store) { EXPECT_TRUE(store.role(firstId)); });

    // The second device's first start: its own account, a friend of the first on this server.
    ASSERT_TRUE(play(
        second, "first-start",
        screenshot(4.0, "loading-second") + at(4.2, "tap 320 179") + screenshot(5.5, "map-second") + at(5.6, "quit"),
        7));
    int64_t secondId = 0;
    {
        Store store(second);
        ASSERT_TRUE(store.player());
        secondId = store.player()->getId();
    }
    EXPECT_NE(secondId, firstId);

    // The first account comes back: its results reach the server at the login; the shop sells it a hammer and a
    // pack of coins, the badge panel shows its badge, and it sends every friend a life.
    const std::string shopping =
        at(4.2, "tap 320 179") + at(5.0, "tap 435 926") + at(6.0, "tap 480 614") + screenshot(6.5, "shop-confirm") +
        at(6.6, "tap 215 368") + at(9.0, "tap 480 365") + at(9.6, "tap 215 368") + screenshot(12.0, "shop") +
        at(12.5, "tap 320 115") + at(13.5, "tap 576 917") + screenshot(14.5, "badges") +
        dump(14.5, dir / "badges.json") + at(15.0, "tap 65 892") + at(15.8, "tap 90 48") + at(16.8, "tap 130 767") +
        screenshot(17.2, "social-send") + at(17.4, "tap 420 80") + at(18.5, "quit");
    ASSERT_TRUE(play(first, "shopping", shopping, 19));
    EXPECT_TRUE(holds(dir / "badges.json", "BadgeLayer"));
    {
        Store store(first);
        ASSERT_TRUE(store.player());
        EXPECT_EQ(store.player()->getCoin(), 60) << "the coin pack";
        PropStoreInfo* hammer = DatabaseDao::getPropStoreInfo(1);
        ASSERT_TRUE(hammer);
        EXPECT_EQ(hammer->getCountNum(), 1);
        EXPECT_TRUE(DatabaseDao::getLevelStoreInfo(1));
    }
    withServerStore([&](devserver::GameStore& store) {
        std::optional<devserver::RoleRow> role = store.role(firstId);
        ASSERT_TRUE(role);
        EXPECT_EQ(role->coin, 60);
        EXPECT_EQ(role->life, 4);
        std::set<int> won;
        for (const auto& level : store.levels(firstId)) won.insert(level.lid);
        EXPECT_EQ(won, (std::set<int>{1, 2})) << "the won levels reached the server";
        bool hammer = false;
        for (const devserver::PropRow& p : store.props(firstId)) hammer = hammer || p.goodId == 1;
        EXPECT_TRUE(hammer);
        bool sent = false;
        for (const devserver::MessageRow& m : store.messagesTo(secondId)) sent = sent || m.rid == firstId;
        EXPECT_TRUE(sent) << "the life sent to the second account waits on the server";
    });

    // The hammer bought is used in a level: it clears the gem tapped after it, and the holding goes down, marked
    // changed for the next login.
    ASSERT_TRUE(play(first, "prop",
                     at(1.5, "tap 245 50") + screenshot(1.8, "level-hammer-armed") + at(2.0, "tap " + cell(3, 4)) +
                         screenshot(2.2, "level-hammer") + at(3.0, "quit"),
                     4, "TOVA_SCENE=level TOVA_LEVEL=9"));
    EXPECT_NE(readFile(dir / "prop.log").find("board: prop 1 used, 0 left"), std::string::npos)
        << readFile(dir / "prop.log");
    {
        Store store(first);
        PropStoreInfo* hammer = DatabaseDao::getPropStoreInfo(1);
        ASSERT_TRUE(hammer);
        EXPECT_EQ(hammer->getCountNum(), 0);
        EXPECT_EQ(hammer->getStatus(), 1);
    }

    // The second account finds the life in its message indicator and takes every gift.
    const fs::path secondDir = root() / second.name;
    ASSERT_TRUE(play(second, "gifts",
                     at(4.2, "tap 320 179") + at(5.6, "tap 575 50") + screenshot(6.6, "social-gifts") +
                         at(7.0, "tap 420 80") + dump(8.0, secondDir / "taken.json") + at(8.2, "quit"),
                     9));
    withServerStore([&](devserver::GameStore& store) {
        for (const devserver::MessageRow& m : store.messagesTo(secondId)) {
            EXPECT_NE(m.rid, firstId) << "the life was taken: " << m.content;
        }
        std::optional<devserver::RoleRow> role = store.role(secondId);
        ASSERT_TRUE(role);
        EXPECT_EQ(role->life, 5) << "a full account keeps five lives";
    });
    {
        Store store(second);
        ASSERT_TRUE(store.player());
        EXPECT_EQ(store.player()->getLife(), 5);
    }
}

// The devserver is killed between two purchases and started again on its port: the first purchase, paid and
// acknowledged before, stays in both stores, and the second goes through once the server is back.
TEST_F(GamePlaythrough, APurchaseSurvivesTheServerKilledAndRestarted) {
    const std::string shopping = at(4.2, "tap 320 179") + at(5.0, "tap 435 926") + at(6.0, "tap 480 614") +
                                 at(6.6, "tap 215 368") + at(13.0, "tap 480 365") + at(13.6, "tap 215 368") +
                                 screenshot(17.0, "shop-after-restart") + at(17.5, "quit");
    const pid_t player = spawn(first, "shopping", shopping, 18);
    const fs::path log = root() / first.name / "shopping.log";
    ASSERT_TRUE(waitFor([&] { return readFile(log).find("is paid") != std::string::npos; })) << readFile(log);
    sleep(2.0);  // the store is refreshed from the server once the payment is through
    const int port = server.port;
    server.kill();
    sleep(1.0);
    ASSERT_TRUE(server.start(port));
    ASSERT_TRUE(checked(first, "shopping", exitStatus(player) == 0, "shopping"));

    int64_t id = 0;
    {
        Store store(first);
        ASSERT_TRUE(store.player());
        id = store.player()->getId();
        PropStoreInfo* hammer = DatabaseDao::getPropStoreInfo(1);
        ASSERT_TRUE(hammer) << "the purchase made before the kill";
        EXPECT_EQ(hammer->getCountNum(), 1);
        EXPECT_EQ(store.player()->getCoin(), 60) << "the coin pack bought after the restart";
    }
    withServerStore([&](devserver::GameStore& store) {
        std::optional<devserver::RoleRow> role = store.role(id);
        ASSERT_TRUE(role);
        EXPECT_EQ(role->coin, 60);
        bool hammer = false;
        for (const devserver::PropRow& p : store.props(id)) hammer = hammer || (p.goodId == 1 && p.countNum == 1);
        EXPECT_TRUE(hammer);
    });
}

// The player is killed (SIGKILL) on the dialog of a won level; started again, it still holds the result and the
// badge, and its login hands the result to the server.
TEST_F(GamePlaythrough, AWonLevelSurvivesThePlayerKilled) {
    const pid_t player = spawn(first, "first-start", firstStartToLevelOneWon() + at(40, "quit"), 41, "TOVA_AUTOPLAY=1");
    // the result is written as the level ends, just before the dialog's screenshot
    waitFor([&] { return fs::exists(root() / "screens" / "level-won.png"); });
    sleep(0.5);
    ::kill(player, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(exitStatus(player)));
    ASSERT_TRUE(fs::exists(root() / "screens" / "level-won.png")) << readFile(root() / first.name / "first-start.log");

    ASSERT_TRUE(play(first, "again", at(4.2, "tap 320 179") + screenshot(5.0, "map-again") + at(5.2, "quit"), 6));
    int64_t id = 0;
    {
        Store store(first);
        ASSERT_TRUE(store.player());
        id = store.player()->getId();
        LevelStoreInfo* won = DatabaseDao::getLevelStoreInfo(1);
        ASSERT_TRUE(won) << "the result written before the kill";
        EXPECT_GE(won->getStars(), 1);
        EXPECT_TRUE(DatabaseDao::getBadgeStoreInfo("huizhang_1"));
    }
    withServerStore([&](devserver::GameStore& store) {
        ASSERT_EQ(store.levels(id).size(), 1u);
        EXPECT_EQ(store.levels(id)[0].lid, 1);
    });
}

// The resource server lists a wrong digest for one file: that file is not installed (nor the packaged one
// replaced), the files before it are, and the login still fills the store.
TEST_F(GamePlaythrough, AFileWithAWrongDigestIsNotInstalled) {
    ScriptedServer files;
    const fs::path folder = fs::path(TOVA_GAME_DIR) / "server/res6";
    std::string list;
    std::string digests = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const char* name : {"home_bg.png", "news.txt", "server_banner.png", "server_notice.txt"}) {
        const std::string bytes = readFile(folder / name);
        files.set(std::string("/res6/") + name, bytes);
        list += (list.empty() ? "" : ",") + std::string(name);
        const std::string digest =
            std::string(name) == "news.txt" ? std::string(32, '0') : FileUtil::digestString(bytes);
        digests += "    <string name=\"" + std::string(name) + "\">" + digest + "</string>\n";
    }
    files.set("/res6.list.Official_and", list);
    files.set("/res6/md5.xml", digests + "</resources>\n");
    resources = files.url();

    ASSERT_TRUE(play(first, "first-start", screenshot(4.5, "loading-wrong-digest") + at(5.0, "quit"), 6));
    EXPECT_EQ(readFile(first.data() / "home_bg.png"), readFile(folder / "home_bg.png"));
    EXPECT_FALSE(fs::exists(first.data() / "news.txt"));
    EXPECT_FALSE(fs::exists(first.data() / ".news.txt.new")) << "nothing half-installed is left";
    EXPECT_NE(readFile(root() / first.name / "first-start.log").find("resource news.txt: digest"), std::string::npos);
    Store store(first);
    EXPECT_TRUE(store.player()) << "the login filled the store";
}

}  // namespace
