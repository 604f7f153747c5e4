/*
 * Checks that Image decodes real PNG and JPEG pictures and refuses other input with a reason and
 * without leaving pixels behind. SDL_image encodes small pictures through a temporary file, and
 * helpers then overwrite the size fields in the bytes, so a tiny file can declare huge or empty
 * dimensions. The last case changes the static texture limit that decoding obeys.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Image.h"

using engine::Image;
namespace fs = std::filesystem;

namespace {

// Copying the stream buffer keeps zero bytes and line ends as they are; a file that cannot be
// opened gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A real PNG or JPEG of w × h written by SDL_image, so the decoders see what an artist's tool writes.
std::string picture(const char* kind, int w, int h) {
    const fs::path path = fs::temp_directory_path() / ("tova-image-" + std::to_string(::getpid()) + "." + kind);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    // The colour is given in the surface's own pixel format, where the top byte is alpha, so the
    // picture is opaque.
    SDL_FillRect(surface, nullptr, 0xff3366cc);
    const int status =
        std::string(kind) == "png" ? IMG_SavePNG(surface, path.c_str()) : IMG_SaveJPG(surface, path.c_str(), 90);
    SDL_FreeSurface(surface);
    // A failed save gives an empty string, which callers can test for before they decode.
    std::string bytes = status == 0 ? readAll(path) : std::string();
    fs::remove(path);
    return bytes;
}

// Overwrites in place, most significant byte first, and needs all the target bytes to exist
// already. With 60000, which is 0xEA60, and two bytes, the shifts are 8 and 0, giving EA then 60.
void putBigEndian(std::string& b, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

// The declared size of a PNG (its IHDR) changed, the pixels left as they are: what a hostile server sends.
std::string pngDeclaring(uint32_t w, uint32_t h) {
    std::string b = picture("png", 4, 4);
    // Width starts at byte 16, after the 8-byte signature and the chunk's length and type of 4
    // bytes each; height follows at 20. The chunk's checksum is not recomputed, so the result
    // suits header checks, not a full decode.
    putBigEndian(b, 16, w, 4);
    putBigEndian(b, 20, h, 4);
    return b;
}

std::string jpegDeclaring(uint16_t w, uint16_t h) {
    std::string b = picture("jpg", 8, 8);
    // The walk starts behind the 2-byte start marker. The bound leaves room for the last byte
    // written below, at offset 8 of the segment.
    for (size_t at = 2; at + 9 < b.size();) {
        const auto marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            // The frame segment holds marker, length and one precision byte before the sizes, and
            // unlike PNG it puts height before width.
            putBigEndian(b, at + 5, h, 2);
            putBigEndian(b, at + 7, w, 2);
            break;
        }
        // A segment's length counts its own two bytes but not the marker's two: one at 2 with
        // length 16 is followed by the next at 20.
        at += 2 + (static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]));
    }
    return b;
}

}  // namespace

TEST(ImageDecode, PngAndJpegDecodeAtTheirSize) {
    for (const char* kind : {"png", "jpg"}) {
        // Two different odd sizes reveal swapped dimensions or padded rows; the buffer must hold
        // exactly 33 x 17 x 4 = 2244 bytes.
        const std::string bytes = picture(kind, 33, 17);
        ASSERT_FALSE(bytes.empty()) << kind;
        const Image::Header header = Image::readHeader(bytes);
        EXPECT_EQ(header.format, std::string(kind) == "png" ? Image::Format::Png : Image::Format::Jpeg);
        Image image;
        std::string why;
        ASSERT_TRUE(image.decode(bytes, &why)) << kind << ": " << why;
        EXPECT_EQ(image.width, 33);
        EXPECT_EQ(image.height, 17);
        EXPECT_EQ(image.rgba.size(), 33u * 17 * 4);
    }
}

// Each is refused from its header alone, before a decoder allocates anything.
TEST(ImageDecode, RefusesWhatIsNotAPictureOfASaneSize) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Appending a plain literal stops at its first zero byte, so the zero is added by itself and
    // the following bytes are given with their length.
    std::string xcf = "gimp xcf file";
    xcf += '\0';
    xcf += std::string("\x0d\x09\x3e\x0a\x00\x00\x00\x01\x00\x00\x00\x00", 12);
    xcf.resize(132, '\0');
    std::string bmp = "BM";
    bmp += std::string(
        "\x4b\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\xff\xff\x00\x00\xff\xff\x00\x00"
        "\x01\x00\x18\x00",
        28);
    bmp.resize(75, '\0');
    // Cut to 8 bytes this keeps only the signature and no header. Cut to 40 it keeps the whole 33
    // bytes of signature and header chunk, so the size check passes and it is the decoder that
    // fails.
    const std::string png = picture("png", 4, 4);
    const Case cases[] = {
        {"60000 square PNG", pngDeclaring(60000, 60000), "over 4096 x 4096"},
        {"20000 square PNG", pngDeclaring(20000, 20000), "over 4096 x 4096"},
        {"tall PNG", pngDeclaring(1, 5000), "over 4096 x 4096"},
        {"zero-width PNG", pngDeclaring(0, 10), "no pixels"},
        {"PNG of a negative size", pngDeclaring(0x80000000u, 1), "not a PNG or JPEG"},
        {"huge JPEG", jpegDeclaring(60000, 60000), "over 4096 x 4096"},
        {"zero-height JPEG", jpegDeclaring(10, 0), "no pixels"},
        {"XCF", xcf, "not a PNG or JPEG"},
        {"BMP", bmp, "not a PNG or JPEG"},
        {"empty", "", "not a PNG or JPEG"},
        {"PNG signature alone", png.substr(0, 8), "not a PNG or JPEG"},
        {"truncated PNG", png.substr(0, 40), "does not decode"},
        {"JPEG start alone", "\xff\xd8\xff", "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        Image image;
        std::string why;
        EXPECT_FALSE(image.decode(c.bytes, &why)) << c.what;
        // The reason is compared too, so a picture refused on the wrong ground also fails.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(image.rgba.empty()) << c.what;
    }
}

TEST(ImageDecode, LimitsFollowTheGpuAndTheMemoryCap) {
    const std::string bytes = picture("png", 100, 60);
    // The width of 100 exceeds this limit while the height of 60 fits: one side over is enough to
    // refuse.
    Image::setMaxTextureSize(64);
    Image image;
    std::string why;
    EXPECT_FALSE(image.decode(bytes, &why));
    EXPECT_NE(why.find("over 64 x 64"), std::string::npos) << why;
    Image::setMaxTextureSize(16384);  // a larger GPU never lifts the engine's own limit
    EXPECT_TRUE(image.decode(bytes, &why)) << why;
    // 4097 is below the limit just set but one over the engine's own 4096, so the smaller of the
    // two decides.
    EXPECT_FALSE(image.decode(pngDeclaring(4097, 10), &why));
    // The limit is static and outlives this case, so the value set above must not stay for other
    // images.
    Image::setMaxTextureSize(0);
    // 4096 × 4096 is exactly the memory cap: allowed by its header
    EXPECT_EQ(Image::readHeader(pngDeclaring(4096, 4096)).width, 4096);
}
