#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/PlayerRun.h"
#include "tests/support/JsonReading.h"

namespace fs = std::filesystem;

namespace {

// A lesson played on the sample game's real board in tova-player, headless at 640 x 960, by an input file of
// taps and drags on the cells the lesson shows; the board's moves drive the lesson. A dump before the last move
// shows the lesson's last text, one after it shows the overlay gone. Files stay in the build tree
// (player-lesson-<level>/).
class PlayerLesson : public ::testing::Test {
protected:
    static constexpr const char* kOverlay = "320 120";  // below the board: only the overlay is there
    static std::string tap(double at, const std::string& where) {
        return "at " + std::to_string(at) + " tap " + where + "\n";
    }
    static std::string drag(double at, const std::string& from, const std::string& to) {
        return "at " + std::to_string(at) + " drag " + from + " " + to + " over 0.3\n";
    }
    // A cell's centre on this screen, as "x y": column c, row r from the top.
    static std::string cell(int c, int r) { return std::to_string(89 + 76 * c) + " " + std::to_string(810 - 76 * r); }

    // Runs the player on the sample game with the input and the environment given, in dir (made afresh); false
    // when it did not exit with 0 or a script error was logged.
    static ::testing::AssertionResult run(const fs::path& dir, const std::string& environment, const std::string& input,
                                          double seconds) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "input.txt") << input;
        const fs::path log = dir / "player.log";
        const std::string command = playerCommand(environment, TOVA_GAME_DIR, dir / "data",
                                                  "--seconds " + std::to_string(seconds) + " --input '" +
                                                      (dir / "input.txt").string() + "'",
                                                  log);
        const bool ran = std::system(command.c_str()) == 0;
        fs::remove_all(dir / "data");
        const std::string output = readFile(log);
        if (!ran || output.find("LUA ERROR") != std::string::npos)
            return ::testing::AssertionFailure() << command << "\n" << output;
        return ::testing::AssertionSuccess();
    }

    // Plays the lesson; the dumps are taken at lastMove - 0.2 and lastMove + 0.3 seconds.
    static void play(int level, const std::string& moves, double lastMove, const std::string& lastText) {
        const fs::path dir = fs::current_path() / ("player-lesson-" + std::to_string(level));
        const fs::path before = dir / "before.json", after = dir / "after.json";
        std::ostringstream input;
        input << moves << "at " << lastMove - 0.2 << " dump " << before.string() << "\n"
              << "at " << lastMove + 0.3 << " dump " << after.string() << "\n"
              << "at " << lastMove + 0.4 << " quit\n";
        ASSERT_TRUE(run(dir, "TOVA_SCENE=level TOVA_LEVEL=" + std::to_string(level), input.str(), lastMove + 2));

        const Json::Value beforeLast = readJson(before);
        const Json::Value* guide = findNode(beforeLast["scene"], isGuide);
        ASSERT_TRUE(guide) << "the overlay before the last move";
        EXPECT_TRUE(findNode(*guide, [&](const Json::Value& n) { return n["class"] == "Label" && n["text"] == lastText; }))
            << "the lesson reached its last text";
        EXPECT_FALSE(findNode(readJson(after)["scene"], isGuide)) << "the last move ended the lesson";
    }

    static bool isGuide(const Json::Value& node) { return node["class"] == "GuideLayer"; }
    // A text of the sample game's catalogue.
    static std::string text(const std::string& key) {
        const std::string catalogue = readFile(fs::path(TOVA_GAME_DIR) / "prompt_zhs.xml");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(catalogue, match, std::regex("name=\"" + key + "\">([^<]*)<"))) << key;
        return match.size() > 1 ? match[1].str() : "";
    }
};

// Two taps on the overlay, then four moves of a tap on one cell and a tap on another.
TEST_F(PlayerLesson, LevelOneIsPlayedByTaps) {
    const std::string moves = tap(1.0, kOverlay) + tap(1.5, kOverlay) +  //
                              tap(2.0, cell(0, 0)) + tap(2.5, cell(5, 0)) + tap(5.0, cell(0, 1)) +
                              tap(5.5, cell(1, 8)) + tap(8.0, cell(0, 4)) + tap(8.5, cell(6, 4)) +
                              tap(11.0, cell(6, 0)) + tap(11.5, cell(5, 8));
    play(1, moves, 11.5, text("lbl_guide_level1_step10"));
}

// A tap on the overlay, three drags along the traced paths, and a last tap that ends it.
TEST_F(PlayerLesson, LevelTwoIsPlayedByDrags) {
    const std::string moves = tap(1.0, kOverlay) + drag(1.5, cell(1, 0), cell(2, 6)) +
                              drag(4.5, cell(2, 2), cell(3, 0)) + drag(7.5, cell(4, 2), cell(6, 4)) +
                              tap(10.6, kOverlay);
    play(2, moves, 10.6, text("lbl_guide_level2_step5"));
}

// The title's levels button opens the picker, whose buttons open the levels with their lessons.
TEST_F(PlayerLesson, TheTitleLeadsToALesson) {
    const fs::path dir = fs::current_path() / "player-lesson-title";
    const std::string input =
        tap(1.2, "90 810") + tap(1.6, "320 740") + "at 2.4 dump " + (dir / "level.json").string() + "\nat 2.5 quit\n";
    ASSERT_TRUE(run(dir, "TOVA_SCENE=title", input, 3));  // the game itself opens on the loading screen
    const Json::Value level = readJson(dir / "level.json");
    const Json::Value* guide = findNode(level["scene"], isGuide);
    ASSERT_TRUE(guide) << "level 2 opened with its lesson";
    EXPECT_TRUE(findNode(*guide, [](const Json::Value& n) {
        return n["class"] == "Label" && n["text"] == text("lbl_guide_level2_step1");
    }));
}

}  // namespace
