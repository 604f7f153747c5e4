/*
 * Checks MD5 digests against published vectors through each route the tests use: strings, files
 * and open streams. The vectors establish that a single update is right, and the piecewise test
 * then compares split updates with a single one. The remaining cases cover the object's state:
 * toString() finishes the digest, later updates are dropped until reset(), and a stream with
 * nothing to give leaves the digest as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DataFolder.h"
#include "resources/FileUtil.h"
#include "resources/MD5.h"

namespace {

struct Vector {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

using MD5Files = DataFolder;

TEST_F(MD5Files, StringsAndFilesMatchTheRfcSuite) {
    for (const Vector& v : kRfc1321) {
        EXPECT_EQ(FileUtil::digestString(v.input), v.digest) << '"' << v.input << '"';
        EXPECT_EQ(MD5(v.input, std::string(v.input).size()).toString(), v.digest) << '"' << v.input << '"';
        const std::string file = put("input.txt", v.input);
        EXPECT_EQ(FileUtil::digest(file), v.digest) << '"' << v.input << '"';
        std::ifstream stream(file, std::ios::binary);
        MD5 fromStream(stream);
        EXPECT_EQ(fromStream.toString(), v.digest) << '"' << v.input << '"';
        // Constructing the digest from a stream also closes that stream, so a caller cannot go on
        // reading from it.
        EXPECT_FALSE(stream.is_open());
    }
}

TEST(MD5Pieces, UpdatesInPiecesEqualOneUpdate) {
    std::string data;
    // The i / 256 term shifts the pattern every 256 bytes, so blocks differ: byte 0 is 0, while
    // byte 256 is 1792 + 1, which is 1 modulo 256. Without it a block hashed twice or out of order
    // could go unnoticed.
    for (int i = 0; i < 3000; ++i) data += static_cast<char>(i * 7 + i / 256);
    const std::string whole = MD5(data).toString();
    // piece sizes around the 64-byte block and the 56-byte padding boundary, and the 1024-byte stream block
    for (std::size_t piece : {1u, 55u, 56u, 63u, 64u, 65u, 1023u, 1025u}) {
        MD5 md5;
        // substr() shortens the last piece: with pieces of 1023, the 3000 bytes arrive as 1023,
        // 1023 and 954.
        for (std::size_t at = 0; at < data.size(); at += piece) md5.update(data.substr(at, piece));
        EXPECT_EQ(md5.toString(), whole) << "pieces of " << piece;
    }
}

TEST(MD5Pieces, DigestFinishesOnceAndResetStartsOver) {
    MD5 md5("abc");
    const std::string first = md5.toString();
    md5.update("more");  // ignored once finished
    EXPECT_EQ(md5.toString(), first);
    md5.reset();
    md5.update(std::string("message digest"));
    EXPECT_EQ(md5.toString(), "f96b697d7cb7938d525a2f31aaf161d0");
    md5.reset();
    // A reset with no update after it gives the digest of empty input, the first vector above.
    EXPECT_EQ(md5.toString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(MD5Files, FailedOrFinishedStreamsFeedNothing) {
    std::ifstream missing(path("missing.bin"), std::ios::binary);
    EXPECT_EQ(MD5(missing).toString(), "d41d8cd98f00b204e9800998ecf8427e");

    std::ifstream consumed(put("abc.txt", "abc"), std::ios::binary);
    // The iterators read the stream's buffer directly and leave its state flags alone, so the
    // stream has no bytes left although it has not failed.
    std::string skip((std::istreambuf_iterator<char>(consumed)), {});
    MD5 md5("a");
    md5.update(consumed);
    EXPECT_EQ(md5.toString(), "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
