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
#include <utility>
#include <vector>

#include "tests/support/JsonReading.h"
#include "tests/support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

// A level of the sample game's real board in tova-player, headless at 640 x 960, played by an input file. The
// lessons are walked with the finger paths of their tables: the finger's start on a cell, then its moves, dragged
// through at an even speed; the board's moves drive the lesson, and its log lines say what each move did. Files
// stay in the build tree (player-lesson-<name>/).
class PlayerLesson : public ::testing::Test {
protected:
    static constexpr const char* kOverlay = "320 120";  // below the board: only the overlay is there
    static constexpr int kOffset = 84;                  // the board's offset on a screen 960 high
    static std::string tap(double at, const std::string& where) {
        return "at " + std::to_string(at) + " tap " + where + "\n";
    }
    // Where the lesson's finger points at a cell: column c, row r from the top.
    static std::string finger(int c, int r) {
        return std::to_string(71 + 76 * c) + " " + std::to_string(901 - 76 * r - kOffset);
    }

public:
    struct Move {
        int c, r;                             // the finger's start
        std::vector<std::pair<int, int>> by;  // then its moves
    };

protected:
    static std::string drag(double at, const Move& move) {
        int x = 71 + 76 * move.c, y = 901 - 76 * move.r - kOffset;
        std::string line = "at " + std::to_string(at) + " drag " + std::to_string(x) + " " + std::to_string(y);
        for (auto [dx, dy] : move.by) line += " " + std::to_string(x += dx) + " " + std::to_string(y += dy);
        return line + " over 0.6\n";
    }

    // Runs the player on the sample game with the input and the environment given, in dir (made afresh); false
    // when it did not exit with 0 or a script error was logged. The log is kept in output.
    static ::testing::AssertionResult run(const fs::path& dir, const std::string& environment, const std::string& input,
                                          double seconds, std::string* output = nullptr) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "input.txt") << input;
        const fs::path log = dir / "player.log";
        const std::string command = playerCommand(
            environment, TOVA_GAME_DIR, dir / "data",
            "--seconds " + std::to_string(seconds) + " --input '" + (dir / "input.txt").string() + "'", log);
        const bool ran = std::system(command.c_str()) == 0;
        fs::remove_all(dir / "data");
        const std::string text = readFile(log);
        if (output) *output = text;
        if (!ran || text.find("LUA ERROR") != std::string::npos)
            return ::testing::AssertionFailure() << command << "\n" << text;
        return ::testing::AssertionSuccess();
    }

    struct Line {
        int chain, cleared, score, moves;
    };
    // The board's move lines in a log.
    static std::vector<Line> moveLines(const std::string& log) {
        std::vector<Line> lines;
        const std::regex pattern("board: move (\\d+) chain (\\d+) cleared (\\d+) score (\\d+) moves (\\d+)");
        for (std::sregex_iterator it(log.begin(), log.end(), pattern), end; it != end; ++it) {
            EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(lines.size()) + 1) << "moves are numbered in order";
            lines.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])});
        }
        return lines;
    }

    static bool isGuide(const Json::Value& node) { return node["class"] == "GuideLayer"; }
    static bool hasText(const Json::Value& root, const std::string& value) {
        return findNode(root, [&](const Json::Value& n) {
            return (n["class"] == "Label" || n["class"] == "BorderLabel") && n["text"] == value;
        });
    }
    // A text of the sample game's catalogue.
    static std::string text(const std::string& key) {
        const std::string catalogue = readFile(fs::path(TOVA_GAME_DIR) / "prompt_zhs.xml");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(catalogue, match, std::regex("name=\"" + key + "\">([^<]*)<"))) << key;
        return match.size() > 1 ? match[1].str() : "";
    }
};

struct Lesson {
    int level;
    int tapsBefore;                         // taps on the overlay before the first move
    std::vector<PlayerLesson::Move> moves;  // the finger paths of the lesson's table
    bool tapAfter;                          // a last tap on the overlay ends it
    const char* lastText;                   // the text shown during the last move (or before the last tap)
};

void PrintTo(const Lesson& lesson, std::ostream* out) {
    *out << "level " << lesson.level;
}

class PlayerLessonPaths : public PlayerLesson, public ::testing::WithParamInterface<Lesson> {};

// A tap on the first move's gem first (it links nothing: it clears nothing and costs nothing), then every move
// along its path: each clears its whole chain and costs one move, and the last ends the lesson.
TEST_P(PlayerLessonPaths, EveryMoveClearsItsChainAndCostsOne) {
    const Lesson& lesson = GetParam();
    const fs::path dir = fs::current_path() / ("player-lesson-" + std::to_string(lesson.level));
    const fs::path before = dir / "before.json", after = dir / "after.json";
    std::ostringstream input;
    double t = 1.0;
    for (int i = 0; i < lesson.tapsBefore; ++i, t += 0.5) input << tap(t, kOverlay);
    input << tap(t, finger(lesson.moves[0].c, lesson.moves[0].r));
    t += 0.6;
    for (size_t i = 0; i < lesson.moves.size(); ++i, t += 2.0) {
        const bool last = i + 1 == lesson.moves.size();
        if (last && !lesson.tapAfter) input << "at " << t + 0.3 << " dump " << before.string() << "\n";
        input << drag(t, lesson.moves[i]);
    }
    if (lesson.tapAfter) {
        input << "at " << t - 0.2 << " dump " << before.string() << "\n" << tap(t, kOverlay);
        t += 0.5;
    }
    input << "at " << t << " dump " << after.string() << "\nat " << t + 0.1 << " quit\n";
    std::string log;
    ASSERT_TRUE(run(dir, "TOVA_SCENE=level TOVA_LEVEL=" + std::to_string(lesson.level), input.str(), t + 2, &log));

    const std::vector<Line> lines = moveLines(log);
    ASSERT_EQ(lines.size(), lesson.moves.size() + 1) << log;
    EXPECT_EQ(lines[0].chain, 1);
    EXPECT_EQ(lines[0].cleared, 0) << "a touch that links nothing clears nothing";
    EXPECT_EQ(lines[0].score, 0);
    const int start = lines[0].moves;  // and costs nothing: the level's moves, untouched
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].cleared, 2) << "move " << i;
        EXPECT_EQ(lines[i].cleared, lines[i].chain) << "move " << i << " cleared its whole chain";
        EXPECT_EQ(lines[i].moves, start - static_cast<int>(i)) << "move " << i << " cost one move";
        EXPECT_GT(lines[i].score, lines[i - 1].score);
    }
    const Json::Value beforeLast = readJson(before);
    const Json::Value* guide = findNode(beforeLast["scene"], isGuide);
    ASSERT_TRUE(guide) << "the overlay before the last move";
    EXPECT_TRUE(hasText(*guide, text(lesson.lastText))) << "the lesson reached its last text";
    EXPECT_FALSE(findNode(readJson(after)["scene"], isGuide)) << "the lesson ended";
}

constexpr int D = 76;
INSTANTIATE_TEST_SUITE_P(
    Levels, PlayerLessonPaths,
    ::testing::Values(
        // a row of six, a column with a slant at its end, a row of seven, a long slant down
        Lesson{1,
               2,
               {{0, 0, {{5 * D, 0}}}, {0, 1, {{D, -7 * D}}}, {0, 4, {{6 * D, 0}}}, {6, 0, {{-D, -8 * D}}}},
               false,
               "lbl_guide_level1_step10"},
        // chains that bend
        Lesson{2,
               1,
               {{1, 0, {{0, -6 * D}, {D, 0}}},
                {2, 2, {{0, -2 * D}, {D, 0}, {0, 4 * D}}},
                {4, 2, {{3 * D, 0}, {0, -2 * D}, {-D, 0}}}},
               true,
               "lbl_guide_level2_step5"},
        // pairs, across, down and diagonally, and a last chain of three
        Lesson{3,
               0,
               {{4, 0, {{D, 0}}},
                {3, 1, {{D, 0}}},
                {4, 1, {{D, D}}},
                {0, 5, {{0, -D}}},
                {1, 4, {{0, -D}}},
                {1, 5, {{-D, -D}}},
                {4, 3, {{0, -D}}},
                {5, 6, {{-D, 0}}},
                {4, 6, {{0, 2 * D}}}},
               false,
               "lbl_guide_level3_step16"}),
    [](const ::testing::TestParamInfo<Lesson>& info) { return "Level" + std::to_string(info.param.level); });

// Giving up asks first; the lost level says so (its title, the score against the target) and its retry starts
// the level again. A prop the player holds none of opens the shop.
TEST_F(PlayerLesson, ALostLevelSaysSoAndItsRetryStartsAgain) {
    const fs::path dir = fs::current_path() / "player-lesson-lost";
    const std::string input = tap(1.0, "80 50") + "at 1.6 dump " + (dir / "asked.json").string() + "\n" +
                              tap(1.8, "215 368") + "at 3.0 dump " + (dir / "lost.json").string() + "\n" +
                              tap(3.2, "215 158") + "at 5.0 dump " + (dir / "again.json").string() + "\n" +
                              tap(5.2, "245 50") + "at 6.0 dump " + (dir / "shop.json").string() + "\nat 6.1 quit\n";
    std::string log;
    ASSERT_TRUE(run(dir, "TOVA_SCENE=level TOVA_LEVEL=9", input, 7, &log));
    EXPECT_TRUE(hasText(readJson(dir / "asked.json")["scene"], text("lbl_give_up_title"))) << "giving up asks first";
    const Json::Value lost = readJson(dir / "lost.json")["scene"];
    EXPECT_TRUE(hasText(lost, text("lbl_lost_title")));
    EXPECT_TRUE(hasText(lost, "得分 0 / 目标 1900")) << "the score against the target";
    EXPECT_TRUE(hasText(lost, text("lbl_retry")));
    EXPECT_TRUE(hasText(lost, text("lbl_to_map")));
    EXPECT_NE(log.find("board: level 9 lost score 0 stars 0"), std::string::npos) << log;
    const Json::Value again = readJson(dir / "again.json")["scene"];
    EXPECT_FALSE(hasText(again, text("lbl_lost_title"))) << "the retry closed the dialog";
    EXPECT_TRUE(findNode(again, [](const Json::Value& n) { return n["tag"] == 702 && n["text"] == "20"; }))
        << "a new board with all its moves";
    EXPECT_TRUE(hasText(readJson(dir / "shop.json")["scene"], text("lbl_shop"))) << "the hammer, none held: the shop";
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
