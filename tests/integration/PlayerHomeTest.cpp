#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/PlayerRun.h"

namespace {

// tova-player, headless, on the sample game with an empty data directory: the host boots, runs game/Home.lua and
// the screenshot shows its title scene (TOVA_SCENE=title skips the loading screen); also after a simulated loss of
// the GL context, which must bring every texture back. The screenshots stay in the build tree (player-home*/home.png) to look at.
class PlayerHome : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerHome, HeadlessRunShowsTheTitleScene) {
    const std::string extra = GetParam();
    const auto dir = std::filesystem::current_path() / (extra.empty() ? "player-home" : "player-home-context-lost");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "home.png").string();
    const std::string command = playerCommand("TOVA_SCENE=title", TOVA_GAME_DIR, dir / "data",
                                              "--seconds 1.5 " + extra + " --screenshot '" + shot + "@1'",
                                              dir / "player.log");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    engine::Image image;
    ASSERT_TRUE(readImage(shot, image)) << shot;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 960);
    auto pixel = [&](int x, int yFromTop) { return &image.rgba[(static_cast<size_t>(yFromTop) * 640 + x) * 4]; };
    // The big gem has landed at 62% of the height, on the centre line: pink.
    const uint8_t* gem = pixel(320, 960 - 595);
    EXPECT_GT(gem[0], 200);
    EXPECT_LT(gem[1], 140);
    EXPECT_GT(gem[2], 140);
    // The sky near the top is blue.
    const uint8_t* sky = pixel(320, 20);
    EXPECT_GT(sky[2], sky[0]);
    // The play button at 20% of the height: green.
    const uint8_t* button = pixel(220, 960 - 192);
    EXPECT_GT(button[1], button[0] + 40);
    EXPECT_GT(button[1], button[2] + 40);

    const std::string output = readFile(dir / "player.log");
    EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << output;
    std::filesystem::remove_all(dir / "data");
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayerHome, ::testing::Values("", "--lose-context-at 0.5"));

// The gallery's effects page after a lost GL context looks as it did without one: what was drawn into render
// textures (every outlined label's outline) comes back with the file textures. Headless runs repeat exactly, so
// the two screenshots (player-gallery-context/*.png) are compared pixel by pixel.
TEST(PlayerGallery, ALostContextKeepsWhatWasDrawnIntoRenderTextures) {
    const auto dir = std::filesystem::current_path() / "player-gallery-context";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto shoot = [&](const std::string& name, const std::string& extra) {
        const auto data = dir / ("data-" + name);
        const std::string shot = (dir / (name + ".png")).string();
        const std::string command =
            playerCommand("TOVA_SCENE=gallery", TOVA_GAME_DIR, data,
                          "--seconds 1.6 " + extra + " --screenshot '" + shot + "@1.5'", dir / (name + ".log"));
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::filesystem::remove_all(data);
        engine::Image image;
        EXPECT_TRUE(readImage(shot, image)) << shot;
        return image;
    };
    // lost between the labels' drawing (at the start) and the shot; the counter's label is drawn anew 4 times a
    // second, the captions and the title never again
    const engine::Image before = shoot("before", ""), after = shoot("after", "--lose-context-at 1");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            if (std::abs(before.rgba[i + k] - after.rgba[i + k]) > 8) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ after the lost context";
}

}  // namespace
