#include "host/platform/OverlayFileUtils.h"

#include <filesystem>
#include <memory>

#include "tests/host/TempFolders.h"

namespace {

// The overlay installed as the shared file utilities over the assets folder, as the launch leaves it.
class Overlay : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        engine::FileUtils plain;
        plain.setAssetsRoot(assetsDir);
        engine::FileUtils::setShared(std::make_unique<OverlayFileUtils>(plain));
        overlay = &OverlayFileUtils::shared();
        overlay->setPreloadResourceDirectory(dataDir);
    }
    void TearDown() override {
        engine::FileUtils::setShared(nullptr);
        TempFolders::TearDown();
    }

    OverlayFileUtils* overlay = nullptr;
};

TEST_F(Overlay, DataFileReplacesAssetOfSameBaseNameForEveryReader) {
    write(assetsDir + "ui/button.png", "packaged");
    write(assetsDir + "ui/frame.png", "packaged frame");
    write(dataDir + "button.png", "downloaded");

    // Readers holding the engine's type get the overlay too.
    engine::FileUtils& any = engine::FileUtils::shared();
    EXPECT_EQ(any.getFileData("ui/button.png", "rb"), "downloaded");
    EXPECT_EQ(any.getFileData(assetsDir + "ui/button.png", "rb"), "downloaded");
    EXPECT_EQ(any.getFileData("ui/frame.png", "rb"), "packaged frame");
    EXPECT_EQ(any.getFileData("ui/missing.png", "rb"), std::nullopt);
    // A name that matches no asset still finds the data directory's file by its base name.
    EXPECT_EQ(any.getFileData("elsewhere/button.png", "rb"), "downloaded");
}

TEST_F(Overlay, EmptyPreloadDirectoryLeavesOverlayOff) {
    write(assetsDir + "ui/button.png", "packaged");
    write(dataDir + "button.png", "downloaded");
    write(root.string() + "/cwd/relative.txt", "here");
    overlay->setPreloadResourceDirectory("");

    EXPECT_EQ(overlay->getFileData("ui/button.png", "rb"), "packaged");
    // The existence check opens a relative name as it stands, relative to the working directory.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(root / "cwd");
    EXPECT_TRUE(overlay->isFileExist("relative.txt"));
    EXPECT_FALSE(overlay->isFileExist("button.png"));
    std::filesystem::current_path(saved);
}

TEST_F(Overlay, ExistenceCheckLooksOnlyInDataDirectory) {
    write(assetsDir + "lvl1", "packaged level");
    write(dataDir + "lvl2", "copied level");

    EXPECT_FALSE(overlay->isFileExist(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(overlay->isFileExist("lvl1"));
    EXPECT_TRUE(overlay->isFileExist("lvl2"));
    EXPECT_TRUE(overlay->isFileExist((assetsDir + "lvl1").c_str()));
    // The engine's check for std::string names still sees the packaged assets.
    EXPECT_TRUE(overlay->isFileExist(std::string("lvl1")));
}

TEST_F(Overlay, PreloadDirectoryGetsTrailingSlash) {
    overlay->setPreloadResourceDirectory(root.string() + "/data");
    EXPECT_EQ(overlay->getPreloadResourceDirectory(), dataDir);
}

TEST_F(Overlay, CopyDataCopiesPackagedFileIntoDataDirectory) {
    write(assetsDir + "effects", std::string("fx\0data", 7));

    EXPECT_TRUE(overlay->copyData("effects"));
    EXPECT_EQ(read(dataDir + "effects"), std::string("fx\0data", 7));
    EXPECT_TRUE(overlay->isFileExist("effects"));

    EXPECT_FALSE(overlay->copyData("sprites"));
    EXPECT_FALSE(std::filesystem::exists(dataDir + "sprites"));
}

TEST_F(Overlay, CopyDataWritesNothingWhenTargetCannotBeOpened) {
    write(assetsDir + "lvl3", "level");
    std::filesystem::create_directories(dataDir + "lvl3");  // a directory where the copy should go

    EXPECT_FALSE(overlay->copyData("lvl3"));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "lvl3"));
}

}  // namespace
