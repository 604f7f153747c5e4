#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct PlayerExit {
    int status = -1;
    std::string output;
};

// Runs the player with the given arguments (and environment prefix), capturing what it prints.
PlayerExit runPlayer(const std::string& args, const std::string& env = "") {
    std::string command = env + " " TOVA_PLAYER_PATH " " + args + " 2>&1";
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

// An endless loop in a script (here at the top of Home.lua, so in the boot) is stopped after a few seconds with
// an error and its traceback; the run goes on and ends as asked.
TEST_F(PlayerRunTest, AScriptThatNeverReturnsIsStoppedAndTheRunGoesOn) {
    std::ofstream(root / "assets" / "Home.lua") << "local function spin() while true do end end\nspin()\n";
    PlayerExit run = runPlayer("--headless --seconds 0.5 " + dirs());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[LUA ERROR]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("without returning"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("in function 'spin'"), std::string::npos) << run.output;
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
    const std::string env = "XDG_CONFIG_HOME=" + (root / "config").string() + " xvfb-run -a";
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
    EXPECT_EQ(pngSize(after), std::make_pair(428, 761));

    run = runPlayer("--headless --seconds 0.1 " + dirs() + " --screenshot " + headless.string(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pngSize(headless), std::make_pair(640, 960));
}

}  // namespace
