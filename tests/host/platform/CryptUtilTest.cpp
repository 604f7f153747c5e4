/*
 * Checks the data-file encryption by round trips and refusals. A file is a 16-byte IV followed by
 * AES-CBC ciphertext whose text is padded with a 0x80 marker and zeros. Text goes through
 * encryptData, onto disk in the fixture's directory and back through aesCBCDecryptFile; the last
 * test passes key and IV straight to the buffer functions.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/platform/CryptUtil.h"

namespace {

using namespace std::string_literals;

// A temporary directory for data files, removed with the test.
class CryptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("tova-crypt-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& data) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // a caller reads the path.
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        return path;
    }
    static std::optional<std::string> decryptFile(const std::string& path) {
        return CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, path);
    }

    std::filesystem::path dir_;
};

TEST_F(CryptFiles, PlaintextsRoundTripWithTheirPadding) {
    struct Case {
        std::string plain;
        std::size_t fileSize;
    };
    // The size is the IV plus the text padded to a multiple of 16 with at least one byte: 1000
    // becomes 1008, and 16 + 1008 = 1024.
    const Case cases[] = {
        {"", 32},
        {"return 1", 32},
        {"0123456789abcdef", 48},  // a whole block gets a full padding block
        {"x = 1\0\0\0"s, 32},      // trailing zeros belong to the text, not to the padding
        {"abcdefghijklmno\x80"s, 48},
        {std::string(16, '\0'), 48},
        {std::string(1000, 'z'), 1024},
    };
    for (const Case& c : cases) {
        std::optional<std::string> data = CryptUtil::encryptData(c.plain);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->size(), c.fileSize) << c.plain.size() << " bytes";
        EXPECT_EQ(decryptFile(write("f.lua", *data)), c.plain) << c.plain.size() << " bytes";
    }
}

TEST_F(CryptFiles, EveryFileGetsItsOwnIv) {
    std::optional<std::string> a = CryptUtil::encryptData("same text");
    std::optional<std::string> b = CryptUtil::encryptData("same text");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->substr(0, CryptUtil::kIvSize), b->substr(0, CryptUtil::kIvSize));
    EXPECT_NE(*a, *b);
}

TEST_F(CryptFiles, MalformedFilesFail) {
    std::optional<std::string> good = CryptUtil::encryptData("0123456789abcdef");
    ASSERT_TRUE(good);
    // An empty text encrypts as one block of 0x80 and 15 zeros; the flip makes that 0x81, so
    // unpadding stops at a non-zero byte that is no marker.
    std::string noMarker = *CryptUtil::encryptData("");
    noMarker[0] ^= 0x01;  // in CBC the IV flips the first block's byte 0, which is the 0x80 marker here
    // The good file has 48 bytes; cut to 40 it keeps 24 bytes of ciphertext, one and a half
    // blocks.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"shorter than an IV", good->substr(0, 15)},
        {"IV only", good->substr(0, 16)},
        {"ragged ciphertext", good->substr(0, 40)},
        {"one byte over", *good + "x"},
        {"no 0x80 marker", noMarker},
    };
    for (const auto& [what, data] : cases) {
        EXPECT_FALSE(decryptFile(write("bad.lua", data))) << what;
        EXPECT_FALSE(CryptUtil::decryptData(data)) << what;
    }
    EXPECT_FALSE(decryptFile((dir_ / "missing.lua").string()));
    EXPECT_FALSE(decryptFile(dir_.string()));
}

TEST_F(CryptFiles, TheBuiltInKeyIsAlwaysUsed) {
    const std::string path = write("f.lua", *CryptUtil::encryptData("print(1)"));
    // The literal's 31 characters and its terminating zero make up the 32 bytes; the text still
    // comes back, so the passed key has no effect.
    EXPECT_EQ(CryptUtil::aesCBCDecryptFile("an entirely different key 32 by", 32, path), "print(1)");
    EXPECT_FALSE(CryptUtil::aesCBCDecryptFile(nullptr, 33, path));  // more than the key holds
}

TEST(CryptUtilBuffers, KeyAndIvAreChecked) {
    const std::string key(32, 'k');
    const std::string iv(16, 'i');
    std::optional<std::string> cipher = CryptUtil::aesCBCEncryptStr(key.data(), 32, iv, "hello");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 16u);
    EXPECT_EQ(CryptUtil::aesCBCDecryptStr(key.data(), 32, iv, *cipher), "hello");
    // A key length other than 16, 24 or 32, a 15-byte IV and a null key each give no value.
    EXPECT_FALSE(CryptUtil::aesCBCDecryptStr(key.data(), 31, iv, *cipher));
    EXPECT_FALSE(CryptUtil::aesCBCDecryptStr(key.data(), 32, iv.substr(1), *cipher));
    EXPECT_FALSE(CryptUtil::aesCBCDecryptStr(nullptr, 32, iv, *cipher));
    EXPECT_FALSE(CryptUtil::aesCBCEncryptStr(key.data(), 20, iv, "hello"));
}

}  // namespace
