#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
struct PlayerExit {
    int status = -1;
    std::string output;
};

// Runs the player with the given arguments (and environment prefix), capturing what it prints. A player that
// does not end within a minute is killed (status 137).
PlayerExit runPlayer(const std::string& args, const std::string& env = "") {
    std::string command = env + " timeout -s KILL 60 " TOVA_PLAYER_PATH " " + args + " 2>&1";
    PlayerExit result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Starts the player with its output in a file; the process id, or -1.
pid_t spawnPlayer(std::vector<std::string> args, const std::string& logPath) {
    args.insert(args.begin(), TOVA_PLAYER_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, TOVA_PLAYER_PATH, &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Polls until done() holds; false when the time ran out first.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height from a PNG's header, or (0, 0).
std::pair<int, int> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

class PlayerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // per process: other runs of this suite may be going on at the same time
        root = fs::temp_directory_path() / ("tova-player-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        std::ofstream(root / "assets" / "Home.lua") << "-- nothing to do\n";
    }
    void TearDown() override { fs::remove_all(root); }
    std::string dirs() const {
        return "--assets " + (root / "assets").string() + " --data-dir " + (root / "data").string();
    }
    fs::path root;
};

TEST_F(PlayerRunTest, RefusesToStartWithoutAssetsEntryScriptOrDisplay) {
    PlayerExit noAssets = runPlayer("--headless --assets " + (root / "nowhere").string());
    EXPECT_EQ(noAssets.status, 1);
    EXPECT_NE(noAssets.output.find("assets directory"), std::string::npos) << noAssets.output;

    fs::remove(root / "assets" / "Home.lua");
    PlayerExit noEntry = runPlayer("--headless " + dirs());
    EXPECT_EQ(noEntry.status, 1);
    EXPECT_NE(noEntry.output.find("Home.lua"), std::string::npos) << noEntry.output;

    std::ofstream(root / "assets" / "Home.lua") << "\n";
    PlayerExit noDisplay = runPlayer(dirs(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_NE(noDisplay.output.find("--headless"), std::string::npos) << noDisplay.output;
    // left to itself SDL would fall back to drawing off screen: a windowed run still refuses
    PlayerExit fallback = runPlayer(dirs() + " --seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(fallback.status, 1);
    EXPECT_NE(fallback.output.find("no display"), std::string::npos) << fallback.output;

    PlayerExit badOption = runPlayer("--size 12");
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.output.find("usage"), std::string::npos);
}

TEST_F(PlayerRunTest, HeadlessRunWritesScreenshotsAndStops) {
    fs::path early = root / "early.png", last = root / "shots" / "last.png";  // folders are made
    PlayerExit run = runPlayer("--headless --seconds 0.5 --size 640x1136 --scale 0.5 " + dirs() + " --screenshot " +
                               early.string() + "@0.25 --screenshot " + last.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(early), std::make_pair(320, 568));
    EXPECT_EQ(pngSize(last), std::make_pair(320, 568));
    EXPECT_TRUE(fs::is_directory(root / "data"));  // made for the host
}

TEST_F(PlayerRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    fs::path written = root / "written.png", unwritable = root / "assets" / "Home.lua" / "shot.png";
    PlayerExit run = runPlayer("--headless --seconds 0.3 --size 64x64 " + dirs() + " --screenshot " +
                               unwritable.string() + "@0.1 --screenshot " + written.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the screenshot " + unwritable.string()), std::string::npos) << run.output;
    EXPECT_EQ(pngSize(written), std::make_pair(64, 64));  // the others are still taken
}

TEST_F(PlayerRunTest, FramesEndTheRunAndStatsReportThem) {
    fs::path shot = root / "shot.png";
    PlayerExit run =
        runPlayer("--headless --uncapped --frames 7 --stats --size 64x64 " + dirs() + " --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("stats: frames 7, wall ms per frame min "), std::string::npos) << run.output;
    EXPECT_EQ(pngSize(shot), std::make_pair(64, 64));  // the last frame, kept although no frame before it was
}

// A game that ends leaves at once: the frame that ends it is the last one, none is drawn or waited for after it.
TEST_F(PlayerRunTest, TheRunEndsWithTheFrameThatEndsTheGame) {
    std::ofstream(root / "assets" / "Home.lua")
        << "local frames = 0\n"
           "Director:getInstance():getScheduler():scheduleScriptFunc(function()\n"
           "    frames = frames + 1\n"
           "    if frames == 2 then Director:getInstance():endGame() end\n"
           "end, 0, false)\n";
    PlayerExit run = runPlayer("--headless --seconds 5 --stats --size 64x64 " + dirs());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("stats: frames 2,"), std::string::npos) << run.output;
}

// An endless loop in a script is stopped after the limit with an error and its traceback, wherever the player
// entered the script: the boot, input handlers, a scheduled function (which is unscheduled, or it would hang every
// frame), the frame drawn for a screenshot after the run was asked to end, the scene's exit at shutdown. The run
// goes on and ends as asked.
TEST_F(PlayerRunTest, AScriptThatNeverReturnsIsStoppedAndTheRunGoesOn) {
    struct Case {
        const char* name;
        const char* script;  // after a scene with a touch layer is running; spin() never returns
        const char* input;
    };
    const Case cases[] = {
        {"boot", "spin()", ""},
        {"tap", "layer:registerScriptTouchHandler(function(phase) if phase == 'began' then spin() end return true end)",
         "at 0.2 tap 100 100\n"},
        {"key", "layer:registerScriptKeypadHandler(function() spin() end)", "at 0.2 key back\n"},
        {"scheduled every frame", "scheduler:scheduleScriptFunc(function() spin() end, 0, false)", ""},
        // the last frame is drawn with no time passing
        {"screenshot after quit", "scheduler:scheduleScriptFunc(function(dt) if dt == 0 then spin() end end, 0, false)",
         "at 0.2 quit\n"},
        {"exit at shutdown", "scene:registerScriptHandler(function(event) if event == 'exit' then spin() end end)", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "assets" / "Home.lua", std::ios::trunc)
            << "local function spin() while true do end end\n"
               "local scene = Scene:create()\n"
               "local layer = Layer:create()\n"
               "layer:setTouchEnabled(true)\n"
               "layer:setKeypadEnabled(true)\n"
               "scene:addChild(layer)\n"
               "Director:getInstance():runWithScene(scene)\n"
               "local scheduler = Director:getInstance():getScheduler()\n"
            << c.script << "\n";
        std::ofstream(root / "input.txt", std::ios::trunc) << c.input;
        PlayerExit run = runPlayer("--headless --seconds 0.5 --script-limit 0.5 " + dirs() + " --input " +
                                   (root / "input.txt").string() + " --screenshot " + (root / "end.png").string());
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("[LUA ERROR]"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("ran for 0.5 seconds without returning"), std::string::npos) << c.name;
        EXPECT_NE(run.output.find("in function 'spin'"), std::string::npos) << c.name << "\n" << run.output;
        const size_t first = run.output.find("without returning");
        EXPECT_EQ(run.output.find("without returning", first + 1), std::string::npos) << c.name << ": stopped once";
        EXPECT_EQ(pngSize(root / "end.png"), std::make_pair(640, 960)) << c.name;
    }
}

// SIGTERM or SIGINT while a script is stuck (and its limit far away) stops the script and ends the run cleanly:
// the store is closed, which folds its write-ahead log back into the file, and the exit status names the signal.
TEST_F(PlayerRunTest, TermOrIntWhileAScriptIsStuckEndsTheRunCleanly) {
    std::ofstream(root / "assets" / "Home.lua", std::ios::trunc)
        << "Director:getInstance():runWithScene(Scene:create())\n"
           "local level = LevelStoreInfo:create()\n"
           "level:setLid(3)\n"
           "DatabaseDao:setLevelStoreInfo(level)\n"
           "Director:getInstance():getScheduler():scheduleScriptFunc(function()\n"
           "    print('spinning')\n"
           "    while true do pcall(function() while true do end end) end\n"
           "end, 0, false)\n";
    const fs::path log = root / "player.log", data = root / "data";
    for (int signal : {SIGTERM, SIGINT}) {
        fs::remove_all(data);
        // the last run's log goes first: posix_spawn may return before the child has opened (and emptied) its own
        // (an emulator's vfork does), and that log says "spinning" already
        fs::remove(log);
        const pid_t pid = spawnPlayer({"--headless", "--seconds", "60", "--script-limit", "60", "--assets",
                                       (root / "assets").string(), "--data-dir", data.string()},
                                      log);
        ASSERT_GT(pid, 0);
        int status = 0;
        auto ended = [&] { return waitpid(pid, &status, WNOHANG) == pid; };
        const bool spinning =
            waitUntil([&] { return readText(log).find("spinning") != std::string::npos; }, std::chrono::seconds(30));
        EXPECT_TRUE(spinning) << readText(log);
        EXPECT_TRUE(fs::exists(data / "tovaMbz.db-wal"));  // the write waits in the log
        kill(pid, signal);
        if (!waitUntil(ended, std::chrono::seconds(30))) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the player did not end after signal " << signal << "\n" << readText(log);
        }
        const std::string output = readText(log);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << output;
        EXPECT_NE(output.find(signal == SIGTERM ? "SIGTERM, quitting" : "SIGINT, quitting"), std::string::npos);
        EXPECT_NE(output.find("[LUA ERROR] stopped: the player was asked to quit"), std::string::npos) << output;
        EXPECT_TRUE(fs::exists(data / "tovaMbz.db"));
        EXPECT_FALSE(fs::exists(data / "tovaMbz.db-wal")) << "the store was not closed";
    }
}

TEST_F(PlayerRunTest, DeviceNamesAndTheirDesignSizes) {
    PlayerExit list = runPlayer("--list-sizes");
    ASSERT_EQ(list.status, 0) << list.output;
    // name, frame, and the design size the host picks for that frame
    EXPECT_NE(list.output.find("iphone5      640x1136   640x1136"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("iphone4      640x960    640x960"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("hd           720x1280   640x960"), std::string::npos) << list.output;

    const fs::path shot = root / "iphone5.png";
    PlayerExit run = runPlayer("--headless --seconds 0.1 --size iphone5 " + dirs() + " --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(shot), std::make_pair(640, 1136));
}

TEST_F(PlayerRunTest, UnusableInputFileStopsTheStart) {
    std::ofstream(root / "input.txt") << "at 1 tap 10 10\nat 2 tapp 10 10\n";
    PlayerExit run = runPlayer("--headless " + dirs() + " --input " + (root / "input.txt").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("input.txt:2: unknown command \"tapp\""), std::string::npos) << run.output;
}

// A window remembers its size and zoom for its assets folder, in the user's config folder; the next windowed run
// on the same assets opens that way, while a headless run takes only its command line.
TEST_F(PlayerRunTest, WindowSizeAndZoomSurviveARestart) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const std::string env =
        "XDG_CONFIG_HOME=" + (root / "config").string() + " xvfb-run -a -s '-screen 0 1280x1024x24'";
    const fs::path first = root / "first.png", second = root / "second.png", headless = root / "headless.png";
    PlayerExit run =
        runPlayer("--size iphone5 --scale 0.5 --seconds 0.3 " + dirs() + " --screenshot " + first.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(first), std::make_pair(320, 568));
    EXPECT_TRUE(fs::exists(root / "config" / "tova" / "player.json"));

    run = runPlayer("--seconds 0.3 " + dirs() + " --screenshot " + second.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(second), std::make_pair(320, 568));

    // Ctrl+plus zooms one step, 0.5 to 0.67, and that is remembered too
    std::ofstream(root / "zoom.txt") << "at 0.1 key ctrl+=\n";
    const fs::path zoomed = root / "zoomed.png", after = root / "after.png";
    run = runPlayer(
        "--seconds 0.3 --input " + (root / "zoom.txt").string() + " " + dirs() + " --screenshot " + zoomed.string(),
        env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(zoomed), std::make_pair(428, 761));
    run = runPlayer("--seconds 0.3 " + dirs() + " --screenshot " + after.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(after), std::make_pair(428, 761));

    run = runPlayer("--headless --seconds 0.1 " + dirs() + " --screenshot " + headless.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(headless), std::make_pair(640, 960));

    // Xvfb's screen is 1280x1024: a full-HD window opens zoomed to 0.5 (540x960) rather than partly off the
    // screen, and is remembered that way. (In this test, not one of its own: two Xvfb servers started at once
    // may pick the same display.)
    const fs::path large = root / "large.png", largeAgain = root / "large-again.png";
    run = runPlayer("--size fullhd --seconds 0.3 " + dirs() + " --screenshot " + large.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(large), std::make_pair(540, 960));
    EXPECT_NE(run.output.find("fits the 1280x1024 screen"), std::string::npos) << run.output;
    run = runPlayer("--seconds 0.3 " + dirs() + " --screenshot " + largeAgain.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(largeAgain), std::make_pair(540, 960));
}

}  // namespace

// Without --seconds a headless run plays its whole input, past the five seconds of a run without one; a run cut
// short says which line it did not reach.
TEST_F(PlayerRunTest, InputWithoutSecondsRunsToItsEnd) {
    const fs::path late = root / "late.png", input = root / "input.txt";
    std::ofstream(input) << "at 6.5 screenshot " << late.string() << "\n";
    PlayerExit whole = runPlayer("--headless --size 64x64 " + dirs() + " --input " + input.string());
    EXPECT_EQ(whole.status, 0) << whole.output;
    EXPECT_TRUE(fs::exists(late)) << whole.output;
    EXPECT_EQ(whole.output.find("before the input's"), std::string::npos) << whole.output;

    PlayerExit cut = runPlayer("--headless --seconds 0.5 --size 64x64 " + dirs() + " --input " + input.string());
    EXPECT_NE(cut.output.find("the run ended at 0.50 s, before the input's line 1 (at 6.50 s)"), std::string::npos)
        << cut.output;
}
