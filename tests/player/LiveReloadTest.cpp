#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "player/LiveReload.h"

namespace fs = std::filesystem;

namespace {

class LiveReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tova-reload-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "images");
        fs::create_directories(root / "data" / "sub");
        write("assets/Home.lua", "-- v1");
        write("assets/images/gem.png", "png");
        write("data/tovaMbz.db", "store");
        watcher = std::make_unique<LiveReload>(
            std::vector<LiveReload::Folder>{{(root / "assets").string(), true}, {(root / "data").string(), false}},
            [this](const std::string& why) { reloads.push_back(why); });
        watcher->start();
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) {
        const fs::path path = root / name;
        const bool existed = fs::exists(path);
        const auto before = existed ? fs::last_write_time(path) : fs::file_time_type();
        std::ofstream(path, std::ios::trunc) << text;
        // a rewrite within the file system's time resolution must still look different
        if (existed) fs::last_write_time(path, before + std::chrono::seconds(1));
    }
    // Polls every frame for the given seconds of the player's clock.
    void run(double seconds) {
        for (double end = now + seconds; now < end; now += 1.0 / 60) watcher->poll(now);
    }

    fs::path root;
    double now = 0;
    std::vector<std::string> reloads;
    std::unique_ptr<LiveReload> watcher;
};

TEST_F(LiveReloadTest, AChangeReloadsOnceItHasSettled) {
    run(1);
    EXPECT_TRUE(reloads.empty());

    write("assets/images/gem.png", "new picture");  // in a subfolder of the assets
    run(0.2);
    EXPECT_TRUE(reloads.empty());  // the scan that saw it waits for a quiet one
    run(0.5);
    EXPECT_EQ(reloads, std::vector<std::string>{"gem.png changed"});

    // A burst of saves is one reload; a new file in the data directory and a removal count too.
    write("assets/Home.lua", "-- v2");
    run(0.25);
    write("data/Home.lua", "-- data copy");
    run(1);
    fs::remove(root / "assets" / "images" / "gem.png");
    run(1);
    EXPECT_EQ(reloads.size(), 3u);
    EXPECT_EQ(reloads[2], "gem.png changed");
}

TEST_F(LiveReloadTest, TheStoreDownloadsAndEditorFilesDoNotCount) {
    write("data/tovaMbz.db", "written by the store");
    write("data/tovaMbz.db-journal", "journal");
    write("data/db_version.config", "{}");
    write("data/0cc175b9c0f1b6a831c399e269772661", "a downloaded picture");
    write("data/sub/deep.lua", "-- the data directory is flat");
    write("assets/.Home.lua.swp", "vim");
    write("assets/Home.lua~", "backup");
    run(1);
    EXPECT_TRUE(reloads.empty());

    for (const char* name : {"Home.lua", "map.config", "Frame_3.json", "prompt_zhs.xml", "a.png"}) {
        EXPECT_TRUE(LiveReload::watches(name)) << name;
    }
}

// A folder made under the assets after the start is watched too: empty it changes nothing, a file saved in it
// later reloads, and a folder moved in with its files reloads at once.
TEST_F(LiveReloadTest, FoldersMadeAfterTheStartAreWatched) {
    fs::create_directories(root / "assets" / "sounds");
    run(1);
    EXPECT_TRUE(reloads.empty());
    write("assets/sounds/click.wav", "wav");
    run(1);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0], "click.wav changed");

    fs::create_directories(root / "staging" / "fx");
    write("staging/fx/burst.png", "png");
    fs::rename(root / "staging", root / "assets" / "effects");
    run(1);
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_EQ(reloads[1], "burst.png changed");
}

// The game's own saves, new or replacing a file the watcher had seen, do not restart it; other files still do.
TEST_F(LiveReloadTest, TheGamesOwnSavesDoNotCount) {
    write("data/best.txt", "10");
    run(1);
    reloads.clear();
    const std::string saves[] = {(root / "data" / "best.txt").string(), (root / "data" / "new.txt").string()};
    watcher->setIgnored([&](const std::string& path) { return path == saves[0] || path == saves[1]; });
    write("data/best.txt", "12");
    write("data/new.txt", "first");
    run(1);
    EXPECT_TRUE(reloads.empty());
    write("data/Board.lua", "-- an update");
    run(1);
    EXPECT_EQ(reloads.size(), 1u);
}

TEST_F(LiveReloadTest, ReloadByHandTakesTheFilesAsTheyAreAfterwards) {
    write("assets/Home.lua", "-- v2");
    watcher->reloadNow("F6");
    run(1);
    EXPECT_EQ(reloads, std::vector<std::string>{"F6"});  // the edit it reloaded for is not a second reload
}

}  // namespace
