#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "tests/support/JsonReading.h"
#include "tests/support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

// The small games of examples/, each played headless through an input file as a person would play it. Files stay
// in the build tree (examples-*/).
class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::current_path() /
              ("examples-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    // Plays the input on the example; false when the player did not exit with 0 or a script failed.
    bool play(const std::string& example, const std::string& input, const std::string& environment = "",
              const std::string& args = "") {
        std::ofstream(dir / "input.txt", std::ios::trunc) << input;
        const std::string command =
            playerCommand(environment, TOVA_EXAMPLES_DIR + example, dir / "data",
                          args + " --input '" + (dir / "input.txt").string() + "'", dir / "player.log");
        return std::system(command.c_str()) == 0 && log().find("LUA ERROR") == std::string::npos;
    }
    std::string log() const { return readFile(dir / "player.log"); }
    std::string file(const char* name) const { return (dir / name).string(); }
    // Whether the dumped scene shows the text (a Label or a host's outlined label).
    static bool hasLabel(const fs::path& dump, const std::string& text) {
        return findNode(readJson(dump)["scene"], [&](const Json::Value& n) { return n["text"] == text; });
    }
    // The colour at design point (x, y) of a 640 x 960 screenshot.
    static std::vector<int> pixel(const fs::path& png, int x, int y) {
        engine::Image image;
        if (!readImage(png, image) || image.width != 640) return {};
        const uint8_t* p = &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    fs::path dir;
};

// A whole game, twice: the first win sets the best score, a better second one replaces it, and the file keeps it
// for the run after.
TEST_F(Examples, MemoryGameKeepsTheBestScoreAcrossRuns) {
    const std::string seed = "MEMORY_SEED=7";
    ASSERT_TRUE(play("memory", "at 0.5 dump " + file("deal.json") + "\nat 0.6 quit\n", seed)) << log();
    std::map<int, std::vector<Json::Value>> pairs;  // face -> the two cards' positions
    const Json::Value deal = readJson(dir / "deal.json");
    for (const Json::Value& node : deal["scene"]["children"][0]["children"])
        if (node["class"] == "Node" && node["tag"].asInt() > 0) pairs[node["tag"].asInt()].push_back(node["position"]);
    ASSERT_EQ(pairs.size(), 6u);
    auto tap = [](double at, const Json::Value& position) {
        return "at " + std::to_string(at) + " tap " + std::to_string(position[0].asInt()) + " " +
               std::to_string(position[1].asInt()) + "\n";
    };
    auto allPairs = [&](double start) {
        std::string input;
        for (auto& [face, cards] : pairs) {
            input += tap(start, cards[0]) + tap(start + 0.1, cards[1]);
            start += 0.25;
        }
        return input;
    };
    // a miss first (two cards of different faces, turned back after a moment), then every pair: 7 turns
    const std::string miss = tap(0.5, pairs[1][0]) + tap(0.6, pairs[2][0]);
    ASSERT_TRUE(play("memory", miss + allPairs(1.5) + "at 3.2 dump " + file("first.json") + "\n", seed)) << log();
    EXPECT_TRUE(hasLabel(dir / "first.json", "You won in 7 turns!"));
    EXPECT_TRUE(hasLabel(dir / "first.json", "Best: 7"));
    EXPECT_EQ(readFile(dir / "data" / "memory-best.txt"), "7");

    ASSERT_TRUE(play("memory",
                     "at 0.3 dump " + file("again.json") + "\n" + allPairs(0.5) + "at 2.2 screenshot " +
                         file("won.png") + "\nat 2.2 dump " + file("second.json") + "\n",
                     seed))
        << log();
    EXPECT_TRUE(hasLabel(dir / "again.json", "Best: 7")) << "read back from the data directory";
    EXPECT_TRUE(hasLabel(dir / "second.json", "You won in 6 turns!"));
    EXPECT_TRUE(hasLabel(dir / "second.json", "Best: 6"));
    EXPECT_EQ(readFile(dir / "data" / "memory-best.txt"), "6");
    const Json::Value& firstCard = pairs[1][0];
    const std::vector<int> face = pixel(dir / "won.png", firstCard[0].asInt() + 50, firstCard[1].asInt() + 70);
    ASSERT_EQ(face.size(), 3u);
    EXPECT_GT(face[0], 230) << "every card shows its light face";
    EXPECT_GT(face[2], 230);
}

// Drawing in two colours, then the slide to the shapes page, which hears when the slide is over, and the fade back.
TEST_F(Examples, DrawingToyDrawsSlidesAndFades) {
    ASSERT_TRUE(play("drawing",
                     "at 0.3 drag 100 500 500 500 over 0.3\n"
                     "at 0.8 tap 160 900          # the green pen\n"
                     "at 0.9 drag 100 300 500 300 over 0.3\n"
                     "at 1.4 screenshot " +
                         file("drawn.png") +
                         "\n"
                         "at 1.5 tap 440 80           # Shapes\n"
                         "at 1.7 dump " +
                         file("sliding.json") +
                         "\n"
                         "at 1.7 screenshot " +
                         file("sliding.png") +
                         "\n"
                         "at 2.2 dump " +
                         file("shapes.json") +
                         "\n"
                         "at 2.3 tap 320 80           # Draw\n"
                         "at 3.2 dump " +
                         file("back.json") + "\n"))
        << log();
    EXPECT_EQ(pixel(dir / "drawn.png", 300, 500), (std::vector<int>{230, 60, 60}));
    EXPECT_EQ(pixel(dir / "drawn.png", 300, 300), (std::vector<int>{60, 170, 80}));
    EXPECT_EQ(pixel(dir / "drawn.png", 300, 400), (std::vector<int>{250, 248, 240}));  // paper between the lines
    // half-way through the slide: the drawing on the left, the shapes page coming in on the right
    EXPECT_EQ(pixel(dir / "sliding.png", 100, 300), (std::vector<int>{60, 170, 80}));
    EXPECT_EQ(pixel(dir / "sliding.png", 600, 400), (std::vector<int>{30, 40, 60}));
    const Json::Value sliding = readJson(dir / "sliding.json")["scene"];
    EXPECT_EQ(sliding["class"], "TransitionSlideInR");
    EXPECT_NEAR(sliding["progress"].asDouble(), 0.5, 0.05);
    EXPECT_TRUE(findNode(sliding["inScene"], [](const Json::Value& n) { return n["text"] == "sliding in..."; }));
    EXPECT_TRUE(hasLabel(dir / "shapes.json", "Shapes"));
    EXPECT_TRUE(hasLabel(dir / "back.json", "Clear")) << "back on a fresh drawing page";
}

// Against the devserver: the host's loading screen logs in, a host dialog opens and closes through its button,
// and the coin pack is bought through the purchase flow, which tells the script when it has ended.
TEST_F(Examples, MenusOpenAHostDialogAndBuyThroughTheDevServer) {
    devserver::DevServerOptions options;
    options.port = 0;
    options.content = fs::path(TOVA_EXAMPLES_DIR) / ".." / "game" / "server";
    options.data = dir / "server";
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    const bool played =
        play("menus",
             "at 4.2 tap 320 57            # the loading screen's start button\n"
             "at 4.6 dump " +
                 file("menu.json") +
                 "\n"
                 "at 4.7 tap 320 472           # Message\n"
                 "at 5.3 screenshot " +
                 file("dialog.png") +
                 "\n"
                 "at 5.3 dump " +
                 file("dialog.json") +
                 "\n"
                 "at 5.4 tap 320 366           # the dialog's button\n"
                 "at 5.6 dump " +
                 file("closed.json") +
                 "\n"
                 "at 5.7 tap 320 370           # Buy coins\n"
                 "at 8.0 dump " +
                 file("bought.json") +
                 "\n"
                 "at 8.1 quit\n",
             "TOVA_MAC=0a:1b:2c:3d:4e:60", "--paced --server '" + url + "tova/' --resources '" + url + "'");
    server.stop();
    ASSERT_TRUE(played) << log();
    EXPECT_TRUE(hasLabel(dir / "menu.json", "Coins: 0"));
    EXPECT_TRUE(hasLabel(dir / "dialog.json", "Hello"));
    const std::vector<int> panel = pixel(dir / "dialog.png", 150, 400);
    ASSERT_EQ(panel.size(), 3u);
    EXPECT_GT(panel[0], 200) << "the host's light panel behind the message";
    EXPECT_TRUE(hasLabel(dir / "closed.json", "The dialog said OK"));
    EXPECT_FALSE(hasLabel(dir / "closed.json", "Hello"));
    EXPECT_TRUE(hasLabel(dir / "bought.json", "Purchase ended"));
    EXPECT_TRUE(hasLabel(dir / "bought.json", "Coins: 60"));
}

}  // namespace
