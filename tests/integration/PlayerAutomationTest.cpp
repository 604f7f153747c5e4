#include <gtest/gtest.h>
#include <unistd.h>

#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/PlayerRun.h"
#include "tests/support/JsonReading.h"

namespace fs = std::filesystem;

namespace {

// tova-player driven from outside, as a test or a person drives it: an input file, scene dumps, live reload and
// the error screen, all headless on the test clock. Files stay in the build tree (player-automation-*/).
class PlayerAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::current_path() /
              ("player-automation-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    // Runs the player; false when it did not exit with 0.
    bool run(const std::string& assets, const std::string& args) {
        // the sample game starts on its title scene, not on the loading screen, unless the case picks a page
        const std::string command =
            playerCommand("TOVA_SCENE=${TOVA_SCENE:-title}", assets, dir / "data", args, dir / "player.log");
        return std::system(command.c_str()) == 0;
    }
    std::string log() const { return readFile(dir / "player.log"); }
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static const Json::Value* label(const Json::Value& root, const std::string& text) {
        return findNode(root["scene"], [&](const Json::Value& n) { return n["class"] == "Label" && n["text"] == text; });
    }
    fs::path dir;
};

TEST_F(PlayerAutomation, InputFileTapsThePlayButtonAndTheDumpShowsTheBoard) {
    write(dir / "input.txt",
          "# the play button sits at 20% of the height\n"
          "at 1.0 dump " +
              (dir / "title.json").string() +
              "\n"
              "at 1.0 tap 320 192\n"
              "at 1.5 dump " +
              (dir / "board.json").string() +
              "\n"
              "at 1.5 screenshot " +
              (dir / "board.png").string() +
              "\n"
              "at 1.6 key back\n"
              "at 1.7 quit\n");
    ASSERT_TRUE(run(TOVA_GAME_DIR, "--seconds 5 --input '" + (dir / "input.txt").string() + "' --dump-scene '" +
                                       (dir / "end.json").string() + "'"))
        << log();

    const Json::Value title = readJson(dir / "title.json");
    EXPECT_NEAR(title["time"].asDouble(), 1.0, 1e-9);
    ASSERT_TRUE(label(title, "tova")) << "the title scene";
    const Json::Value* button =
        findNode(title["scene"], [](const Json::Value& n) { return n["class"] == "MenuItemImage"; });
    ASSERT_TRUE(button);
    EXPECT_TRUE((*button)["visible"].asBool());
    // the hint fades in and out for ever: one action running on it
    const Json::Value* hint = label(title, "轻点开始游戏");
    ASSERT_TRUE(hint);
    EXPECT_EQ((*hint)["actions"].asInt(), 1);

    const Json::Value board = readJson(dir / "board.json");
    ASSERT_TRUE(label(board, "Level 1")) << "the tap opened the board";
    EXPECT_FALSE(label(board, "tova"));
    const Json::Value* boardTitle = label(board, "Level 1");
    EXPECT_DOUBLE_EQ((*boardTitle)["position"][0].asDouble(), 320);
    EXPECT_EQ((*boardTitle)["anchor"][0].asDouble(), 0.5);
    EXPECT_TRUE(fs::exists(dir / "board.png"));

    // the back key took it back to the title, and quit ended the run there (not at 5 s)
    const Json::Value end = readJson(dir / "end.json");
    EXPECT_TRUE(label(end, "tova"));
    EXPECT_LT(end["time"].asDouble(), 2.0);
    EXPECT_EQ(log().find("LUA ERROR"), std::string::npos) << log();
}

// The first-game guide's example, run as the guide tells: a tap flies the ball there and scores on landing, the
// button starts over. The screenshot (player-automation-FirstGameExample.../ball.png) is the guide's picture.
TEST_F(PlayerAutomation, FirstGameExampleScoresATapAndStartsOver) {
    write(dir / "input.txt", "at 0.5 tap 160 300\n"
                             "at 1.5 screenshot " + (dir / "ball.png").string() + "\n"
                             "at 1.5 dump " + (dir / "scored.json").string() + "\n"
                             "at 1.6 tap 320 100   # the Again button\n"
                             "at 2.2 dump " + (dir / "again.json").string() + "\n"
                             "at 2.3 quit\n");
    ASSERT_TRUE(run(TOVA_EXAMPLES_DIR "first-game", "--input '" + (dir / "input.txt").string() + "'")) << log();

    const Json::Value scored = readJson(dir / "scored.json");
    EXPECT_TRUE(label(scored, "Score: 1")) << "one landing, one point";
    const Json::Value* ball = findNode(scored["scene"], [](const Json::Value& n) {
        return n["class"] == "Sprite" && n["size"][0].asDouble() == 80;
    });
    ASSERT_TRUE(ball);
    EXPECT_NEAR((*ball)["position"][0].asDouble(), 160, 0.5);
    EXPECT_NEAR((*ball)["position"][1].asDouble(), 300, 0.5);

    engine::Image image;
    ASSERT_TRUE(readImage(dir / "ball.png", image));
    ASSERT_EQ(image.width, 640);
    const uint8_t* pixel = &image.rgba[(static_cast<size_t>(960 - 300) * 640 + 160) * 4];
    EXPECT_GT(pixel[0], 200) << "the orange ball where the finger was";
    EXPECT_GT(pixel[1], 100);
    EXPECT_LT(pixel[2], 120);

    // the button took the touch (the ball did not fly to it) and set the score back
    const Json::Value again = readJson(dir / "again.json");
    EXPECT_TRUE(label(again, "Score: 0"));
    ball = findNode(again["scene"], [](const Json::Value& n) {
        return n["class"] == "Sprite" && n["size"][0].asDouble() == 80;
    });
    ASSERT_TRUE(ball);
    EXPECT_NEAR((*ball)["position"][0].asDouble(), 320, 0.5);
    EXPECT_NEAR((*ball)["position"][1].asDouble(), 480, 0.5);
    EXPECT_EQ(log().find("LUA ERROR"), std::string::npos) << log();
}

// A while into its run Home.lua writes a second Home.lua into the data directory (which wins over the packaged
// one); the watcher sees it and the player reloads into it in the same process.
TEST_F(PlayerAutomation, WatchedFileChangeReloadsIntoTheNewScript) {
    const fs::path assets = dir / "assets";
    write(assets / "Home.lua", R"(
        local data = os.getenv("TOVA_DATA_DIR")
        local scene = Scene:create()
        scene:addChild(Label:create("first", "DejaVu Sans", 30))
        local scheduler = Director:getInstance():getScheduler()
        scheduler:scheduleScriptFunc(function() print("first still ticking") end, 1.2, false)
        Director:getInstance():runWithScene(scene)
        local writer
        writer = scheduler:scheduleScriptFunc(function()
            scheduler:unscheduleScriptEntry(writer)
            local out = io.open(data .. "Home.lua", "w")
            out:write('local s = Scene:create() s:addChild(Label:create("second", "DejaVu Sans", 30)) ' ..
                      'Director:getInstance():runWithScene(s)')
            out:close()
        end, 0.3, false)
    )");
    ASSERT_TRUE(run(assets.string(), "--watch --seconds 2 --dump-scene '" + (dir / "end.json").string() + "'"))
        << log();
    const Json::Value end = readJson(dir / "end.json");
    EXPECT_TRUE(label(end, "second")) << log();
    EXPECT_FALSE(label(end, "first"));
    const std::string output = log();
    EXPECT_NE(output.find("tova-player: reloading (Home.lua changed)"), std::string::npos) << output;
    EXPECT_EQ(output.find("first still ticking"), std::string::npos) << "the reload came before 1.2 s";
    EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << output;
}

// A script error shows over the game, readable (screenshot error-screen.png shows it); with --no-error-screen the
// same run shows the game.
TEST_F(PlayerAutomation, ErrorScreenCoversTheGameUnlessTurnedOff) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    fs::copy(fs::path(TOVA_GAME_DIR) / "images", assets / "images", fs::copy_options::recursive);
    write(assets / "Home.lua", R"(
        local scene = Scene:create()
        local background = Sprite:create("images/home_bg.png")
        background:setPosition(Point(320, 480))
        scene:addChild(background)
        scene:addChild(Label:create("tova", "DejaVu Sans", 96), 4)  -- the backdrop is drawn after a label too
        Director:getInstance():runWithScene(scene)
        local function openBoard(level) return level.board end
        Director:getInstance():getScheduler():scheduleScriptFunc(function() openBoard(nil) end, 0, false)
    )");
    struct Case {
        const char* args;
        const char* shot;
        bool covered;
    };
    for (const Case c : {Case{"", "error-screen.png", true}, Case{"--no-error-screen", "no-error-screen.png", false}}) {
        const std::string shot = (dir / c.shot).string();
        ASSERT_TRUE(run(assets.string(), std::string("--seconds 1 ") + c.args + " --screenshot '" + shot + "'"))
            << log();
        engine::Image image;
        ASSERT_TRUE(readImage(shot, image)) << shot;
        ASSERT_EQ(image.width, 640);
        // The sky near the bottom of the screen is pink-violet; the error screen's backdrop is near black.
        const uint8_t* pixel = &image.rgba[(static_cast<size_t>(image.height - 100) * image.width + 320) * 4];
        const int brightness = pixel[0] + pixel[1] + pixel[2];
        if (c.covered) {
            EXPECT_LT(brightness, 150) << c.shot;
        } else {
            EXPECT_GT(brightness, 400) << c.shot;
        }
        EXPECT_NE(log().find("[LUA ERROR]"), std::string::npos) << "the log keeps the error either way";
    }
}

}  // namespace

// The gallery's dialog page opens every kind of dialog, each answered or left to close by itself, and the back
// key's question ends the run when confirmed. Points are the buttons' design positions on the 640 x 960 screen.
TEST_F(PlayerAutomation, GalleryDialogPageOpensEveryKindAndTheBackKeyAsksBeforeLeaving) {
    const std::string notice = (dir / "notice.json").string(), told = (dir / "told.json").string(),
                      leave = (dir / "leave.json").string();
    write(dir / "input.txt", "at 0.5 tap 102 806\n"  // notice: the grey button counts, the green one closes
                             "at 1.2 tap 425 364\n"
                             "at 1.3 dump " + notice + "\n"
                             "at 1.4 tap 215 364\n"
                             "at 1.8 tap 102 734\n"  // content: closed by its corner button
                             "at 2.4 tap 550 620\n"
                             "at 2.8 tap 102 662\n"  // hidden, then shown
                             "at 3.6 tap 320 364\n"
                             "at 4.0 tap 102 590\n"  // told on dismiss
                             "at 4.6 tap 320 364\n"
                             "at 4.9 dump " + told + "\n"
                             "at 5.0 tap 102 518\n"    // network wait, 2 s
                             "at 7.3 tap 102 446\n"    // toast, 1.3 s
                             "at 8.9 tap 102 374\n"    // turning wait, 2 s
                             "at 11.2 tap 102 302\n"   // text wait, 2 s
                             "at 13.5 tap 102 230\n"   // prompt
                             "at 14.2 tap 320 374\n"
                             "at 14.6 tap 102 158\n"   // the back key's question
                             "at 15.2 dump " + leave + "\n"
                             "at 15.3 tap 405 299\n");  // confirm
    ::setenv("TOVA_SCENE", "dialogs", 1);
    const bool ran = run(TOVA_GAME_DIR, "--seconds 20 --input '" + (dir / "input.txt").string() + "' --dump-scene '" +
                                            (dir / "end.json").string() + "'");
    ::unsetenv("TOVA_SCENE");
    ASSERT_TRUE(ran) << log();
    auto text = [](const Json::Value& root, const std::string& wanted) {
        return findNode(root["scene"], [&](const Json::Value& n) { return n["text"] == wanted; }) != nullptr;
    };
    EXPECT_TRUE(text(readJson(notice), "消息 ×1"));
    EXPECT_TRUE(text(readJson(told), "dismiss listener told"));
    const Json::Value asking = readJson(leave);
    EXPECT_TRUE(findNode(asking["scene"], [](const Json::Value& n) { return n["class"] == "MessageDlg"; }));
    EXPECT_TRUE(text(asking, "确定要退出游戏吗？"));
    EXPECT_LT(readJson(dir / "end.json")["time"].asDouble(), 16.0) << "the confirm button ended the run";
    EXPECT_EQ(log().find("LUA ERROR"), std::string::npos) << log();
}
