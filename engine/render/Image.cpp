/*
 * Turns PNG or JPEG bytes in memory into tightly packed RGBA rows, and writes such rows out as
 * PNG. Decoding parses the header by hand first, so the size limits are applied before SDL_image
 * allocates any pixels, and the decoded surface must then match that header. The GPU's side limit
 * is shared by the whole process and read at each decode, so a change affects later decodes only.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

namespace engine {

namespace {

// Zero means no limit is known, which leaves Image::kMaxSide as the bound.
std::atomic<int> g_maxTextureSize{0};

// The caller checks that four bytes exist at the offset. Each goes through uint8_t first: where
// char is signed, a byte from 0x80 up would otherwise smear ones over the higher bytes.
uint32_t bigEndian32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint8_t>(b[at + 3]);
}

unsigned bigEndian16(const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(b[at])) << 8 | static_cast<uint8_t>(b[at + 1]);
}

// The signature, then IHDR as the first chunk (the format requires it there).
Image::Header pngHeader(const std::string& b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    Image::Header header;
    // 33 bytes are the signature (8) and a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. Every read below stays inside them.
    if (b.size() < 33 || std::memcmp(b.data(), kSignature, 8) != 0) return header;
    if (bigEndian32(b, 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return header;
    const uint32_t width = bigEndian32(b, 16), height = bigEndian32(b, 20);
    // A larger value would turn negative in the int fields.
    if (width > 0x7fffffffu || height > 0x7fffffffu) return header;
    header.format = Image::Format::Png;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return header;
}

// Walks the segments up to the first start-of-frame, which holds the size the decoder will use.
Image::Header jpegHeader(const std::string& b) {
    Image::Header header;
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) return header;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return header;  // not where a marker must be
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            return header;  // image data or the end before any frame
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20.
        const unsigned length = bigEndian16(b, at + 2);
        if (length < 2 || at + 2 + length > b.size()) return header;
        // C4, C8 and CC lie in the range but start no frame: Huffman tables, a reserved code and
        // arithmetic coding conditions.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Eight bytes cover the length, precision, height, width and component count, so the
            // reads up to at + 8 stay in the segment.
            if (length < 8) return header;
            header.format = Image::Format::Jpeg;
            header.height = static_cast<int>(bigEndian16(b, at + 5));
            header.width = static_cast<int>(bigEndian16(b, at + 7));
            return header;
        }
        at += 2 + length;
    }
    return header;
}

// Why a picture of that size is not decoded; empty when it may be.
std::string refusal(int width, int height) {
    if (width <= 0 || height <= 0) return "it declares no pixels";
    const int gpu = Image::maxTextureSize();
    const int side = gpu > 0 && gpu < Image::kMaxSide ? gpu : Image::kMaxSide;
    if (width > side || height > side) return "it is over " + std::to_string(side) + " x " + std::to_string(side);
    // Multiplied in 64 bits, since 32768 x 32768 x 4 is already 2^32.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > Image::kMaxBytes)
        return "it would take over " + std::to_string(Image::kMaxBytes >> 20) + " MiB";
    return {};
}

}  // namespace

void Image::setMaxTextureSize(int side) {
    g_maxTextureSize = side > 0 ? side : 0;
}

int Image::maxTextureSize() {
    return g_maxTextureSize;
}

Image::Header Image::readHeader(const std::string& bytes) {
    Header header = pngHeader(bytes);
    return header.format != Format::Unknown ? header : jpegHeader(bytes);
}

// The old picture is dropped first, so a failure leaves it empty with zero sizes; the reason is
// written only on failure.
bool Image::decode(const std::string& bytes, std::string* why) {
    rgba.clear();
    width = height = 0;
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const Header header = readHeader(bytes);
    if (header.format == Format::Unknown) return fail("not a PNG or JPEG picture");
    if (std::string size = refusal(header.width, header.height); !size.empty())
        return fail(std::to_string(header.width) + " x " + std::to_string(header.height) + ": " + size);
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    // The decoder of the format the signature named, never SDL_image's guess from the content.
    SDL_Surface* surface = header.format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not they succeeded.
    SDL_RWclose(rw);
    if (!surface) return fail(std::string("it does not decode (") + IMG_GetError() + ")");
    // The limits were checked against the declared size, so a surface of another size has not
    // passed them.
    if (surface->w != header.width || surface->h != header.height) {
        SDL_FreeSurface(surface);
        return fail("it does not decode to the size it declares");
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    SDL_FreeSurface(surface);
    if (!converted) return fail(SDL_GetError());
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    // Copied by rows because a surface's pitch may exceed width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width * 4,
                    static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return width > 0 && height > 0;
}

// The rows must be packed, width * 4 bytes each. The surface only borrows the caller's pixels, so
// freeing it leaves them alone.
bool Image::savePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
