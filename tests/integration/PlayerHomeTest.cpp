#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"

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
    const std::string command = std::string("SDL_AUDIODRIVER=dummy TOVA_SCENE=title ") +
                                "TOVA_SERVER=http://127.0.0.1:9/tova/ '" +
                                TOVA_PLAYER_PATH + "' --assets '" + TOVA_GAME_DIR + "' --data-dir '" +
                                (dir / "data").string() + "' --headless --seconds 1.5 " + extra + " --screenshot '" +
                                shot + "@1' >'" + (dir / "player.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(shot, std::ios::binary);
    engine::Image image;
    ASSERT_TRUE(image.decode(std::string(std::istreambuf_iterator<char>(in), {}))) << shot;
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

    std::ifstream log(dir / "player.log");
    const std::string output(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << output;
    std::filesystem::remove_all(dir / "data");
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayerHome, ::testing::Values("", "--lose-context-at 0.5"));

}  // namespace
