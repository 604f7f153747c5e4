#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

// The first step of each lesson on the sample game's level screen, headless at 640 x 960, a little after the
// panel has slid in. The screenshots stay in the build tree (player-guide/level<N>.png) to look at.
struct FirstStep {
    int level;
    int panelX, panelY;  // where the panel settles on this screen
    bool finger, arrow;
};

class PlayerGuide : public ::testing::TestWithParam<FirstStep> {};

TEST_P(PlayerGuide, FirstStepShowsPanelFingerAndArrow) {
    const FirstStep step = GetParam();
    const fs::path dir = fs::current_path() / "player-guide";
    fs::create_directories(dir);
    const std::string name = "level" + std::to_string(step.level);
    const fs::path shot = dir / (name + ".png"), log = dir / (name + ".log"), data = dir / (name + "-data");
    fs::remove_all(data);
    const std::string command =
        playerCommand("TOVA_SCENE=level TOVA_LEVEL=" + std::to_string(step.level), TOVA_GAME_DIR, data,
                      "--seconds 1.5 --screenshot '" + shot.string() + "@1.2'", log);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    engine::Image image;
    ASSERT_TRUE(readImage(shot, image)) << shot;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 960);
    auto pixel = [&](int x, int y) { return &image.rgba[(static_cast<size_t>(960 - y) * 640 + x) * 4]; };

    // The panel's cream bubble, left of its text.
    const uint8_t* panel = pixel(step.panelX - 215, step.panelY - 10);
    EXPECT_GT(panel[0], 235);
    EXPECT_GT(panel[1], 225);
    EXPECT_GT(panel[2], 205);
    // The back of the finger's hand, a little right of and below its tip, whatever its pulse.
    const uint8_t* hand = pixel(step.level == 3 ? 375 + 40 : 451 + 40, step.level == 3 ? 817 - 55 : 741 - 55);
    const bool skin = hand[0] > 220 && hand[1] > 180 && hand[2] > 140 && hand[2] < 225;
    EXPECT_EQ(skin, step.finger) << int(hand[0]) << "," << int(hand[1]) << "," << int(hand[2]);
    // The arrow's middle, orange, where it points at the target.
    const uint8_t* arrow = pixel(500, 790);
    const bool orange = arrow[0] > 220 && arrow[1] > 100 && arrow[1] < 200 && arrow[2] < 120;
    EXPECT_EQ(orange, step.arrow) << int(arrow[0]) << "," << int(arrow[1]) << "," << int(arrow[2]);

    const std::string output = readFile(log);
    EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << output;
    fs::remove_all(data);
}

// The finger is checked where level 3 and level 15 show it; the other levels start with it hidden.
INSTANTIATE_TEST_SUITE_P(Lessons, PlayerGuide,
                         ::testing::Values(FirstStep{1, 320, 584, false, true}, FirstStep{2, 320, 584, false, false},
                                           FirstStep{3, 320, 256, true, false}, FirstStep{4, 320, 256, false, false},
                                           FirstStep{5, 320, 256, false, false}, FirstStep{6, 380, 256, false, false},
                                           FirstStep{7, 380, 256, false, false}, FirstStep{8, 380, 256, false, false},
                                           FirstStep{15, 400, 136, true, false}, FirstStep{16, 320, 836, false, false}),
                         [](const ::testing::TestParamInfo<FirstStep>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
