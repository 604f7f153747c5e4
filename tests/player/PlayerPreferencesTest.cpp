/*
 * Checks that window size and scale are kept per assets folder in a JSON file. A PlayerPreferences
 * reads the file when it is made, setWindow changes what it holds and save writes that out, so
 * building another one on the same path stands in for a restart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "player/PlayerPreferences.h"

namespace fs = std::filesystem;

namespace {

class PlayerPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart; the tests of one process share the name, so
        // leftovers are cleared first.
        root = fs::temp_directory_path() / ("tova-preferences-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "game");
        fs::create_directories(root / "other");
        path = (root / "config" / "tova" / "player.json").string();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    std::string path;
};

TEST_F(PlayerPreferencesTest, WindowPerAssetsFolderSurvivesARestart) {
    {
        PlayerPreferences first(path);
        EXPECT_FALSE(first.window((root / "game").string()));
        // The slash at the end must not make a separate entry: the lookups below, without it or by
        // way of "other/..", have to find this one.
        first.setWindow((root / "game").string() + "/", {640, 1136, 0.5f});
        first.setWindow((root / "other").string(), {720, 1280, 1.5f});
        ASSERT_TRUE(first.save());  // makes its folders
    }
    PlayerPreferences second(path);  // a new run reads the file
    // the same folder however the command line spells it
    const std::string spelled = (root / "other" / ".." / "game").string();
    auto game = second.window(spelled);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->width, 640);
    EXPECT_EQ(game->height, 1136);
    EXPECT_FLOAT_EQ(game->scale, 0.5f);
    ASSERT_TRUE(second.window((root / "other").string()));
    EXPECT_EQ(second.window((root / "other").string())->width, 720);

    second.setWindow((root / "game").string(), {640, 960, 2});
    ASSERT_TRUE(second.save());
    // A fresh object reads the file, so this sees what save wrote and not what second holds in
    // memory.
    EXPECT_EQ(PlayerPreferences(path).window((root / "game").string())->height, 960);
    EXPECT_EQ(PlayerPreferences(path).window((root / "other").string())->height, 1280);  // kept
}

TEST_F(PlayerPreferencesTest, ABrokenFileIsAnEmptyOne) {
    const std::string game = (root / "game").string();
    for (const char* text :
         {"not json", "[1, 2]", "{\"assets\": {\"GAME\": {\"width\": 0, \"height\": 960, \"scale\": 1}}}",
          "{\"assets\": {\"GAME\": {\"width\": 640, \"height\": 960, \"scale\": -1}}}",
          "{\"assets\": {\"GAME\": {\"width\": \"640\", \"height\": 960, \"scale\": 1}}}"}) {
        fs::create_directories(fs::path(path).parent_path());
        std::string content = text;
        // The first two texts have no GAME and stay as they are; in the others it becomes the real
        // folder, so a missing entry cannot be why the lookup fails.
        if (size_t at = content.find("GAME"); at != std::string::npos) content.replace(at, 4, game);
        std::ofstream(path, std::ios::trunc) << content;
        PlayerPreferences preferences(path);
        EXPECT_FALSE(preferences.window(game)) << text;
        preferences.setWindow(game, {640, 960, 1});
        ASSERT_TRUE(preferences.save());
        EXPECT_TRUE(PlayerPreferences(path).window(game)) << text;
    }
    // This lookup answers "/h" for every name but XDG_CONFIG_HOME, so "/c" shows that it wins over
    // HOME.
    EXPECT_EQ(PlayerPreferences::defaultPath(
                  [](const char* name) -> const char* { return std::string(name) == "XDG_CONFIG_HOME" ? "/c" : "/h"; }),
              "/c/tova/player.json");
    EXPECT_EQ(PlayerPreferences::defaultPath(
                  [](const char* name) -> const char* { return std::string(name) == "HOME" ? "/h" : nullptr; }),
              "/h/.config/tova/player.json");
}

}  // namespace
