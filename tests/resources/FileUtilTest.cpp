#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "DataFolder.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/FileUtil.h"

namespace {

const char kEmptyDigest[] = "d41d8cd98f00b204e9800998ecf8427e";

// An overlay over a data directory and a separate assets root, as the host sets them up.
class FileUtilTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        engine::FileUtils plain;
        plain.setAssetsRoot(assetsDir);
        engine::FileUtils::setShared(std::make_unique<OverlayFileUtils>(plain));
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
    }
    void TearDown() override {
        engine::FileUtils::setShared(nullptr);
        DataFolder::TearDown();
    }
};

TEST_F(FileUtilTest, ExistLooksInTheDataDirectoryOnly) {
    write(assetsDir + "packaged.png", "png");
    put("downloaded.png", "png");
    EXPECT_FALSE(FileUtil::exist("packaged.png"));  // packaged, but not in the data directory
    EXPECT_TRUE(FileUtil::exist("downloaded.png"));
    EXPECT_TRUE(FileUtil::exist(assetsDir + "packaged.png"));  // absolute paths are taken as they are
    EXPECT_FALSE(FileUtil::exist(assetsDir + "none.png"));
}

TEST_F(FileUtilTest, RemoveReportsWhetherAFileWasDeleted) {
    const std::string file = put("old.bin", "x");
    EXPECT_TRUE(FileUtil::remove(file));
    EXPECT_FALSE(FileUtil::exist("old.bin"));
    EXPECT_FALSE(FileUtil::remove(file));
}

TEST_F(FileUtilTest, UnreadableFilesDigestAsEmptyInput) {
    EXPECT_EQ(FileUtil::digest(path("missing.bin")), kEmptyDigest);
    EXPECT_EQ(FileUtil::digest(dataDir), kEmptyDigest);  // a directory opens but does not read
    EXPECT_FALSE(FileUtil::equal(path("missing.bin"), "900150983cd24fb0d6963f7d28e17f72"));

    // A pipe with no writer would hold the reader forever: the digest must not wait for one.
    const std::string pipe = path("pipe.bin");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::future<std::string> digest = std::async(std::launch::async, [&] { return FileUtil::digest(pipe); });
    if (digest.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the digest waits for a writer";
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // lets the stuck reader go
    }
    EXPECT_EQ(digest.get(), kEmptyDigest);
}

TEST_F(FileUtilTest, EqualComparesTheLowerCaseDigestExactly) {
    const std::string file = put("abc.txt", "abc");
    EXPECT_TRUE(FileUtil::equal(file, "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(FileUtil::equal(file, "900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(FileUtil::equal(file, "900150983cd24fb0d6963f7d28e17f7"));
    EXPECT_FALSE(FileUtil::equal(file, ""));
}

TEST_F(FileUtilTest, LargeFilesDigestAcrossReadBlocks) {
    // a little over two read blocks, with a byte pattern that shifts across block boundaries
    std::string data((2u << 20) + 777, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    EXPECT_EQ(FileUtil::digest(put("big.bin", data)), FileUtil::digestString(data));
}

}  // namespace
