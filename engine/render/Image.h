#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: straight RGBA, top row first. Decoding and PNG writing go through SDL2_image.
struct Image {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    enum class Format { Unknown, Png, Jpeg };
    // What a picture's header says, read without decoding anything.
    struct Header {
        Format format = Format::Unknown;
        int width = 0, height = 0;
    };

    // The largest picture decoded: a side of kMaxSide pixels, kMaxBytes of RGBA (and the GPU's own limit, once a
    // renderer has told it). Pictures come from the network too, so a header alone must never make the decoder
    // allocate gigabytes.
    static constexpr int kMaxSide = 4096;
    static constexpr uint64_t kMaxBytes = 64ull << 20;
    // The GPU's largest texture side (0: not known); the GL renderer sets it when it starts.
    static void setMaxTextureSize(int side);
    static int maxTextureSize();

    // The format (by signature alone: PNG or JPEG) and the size a picture declares; Unknown when the bytes are
    // neither or their header is cut or malformed.
    static Header readHeader(const std::string& bytes);

    // PNG or JPEG (by signature, never by guessing) from bytes in memory, within the limits above; false, and the
    // reason in why, when the bytes are anything else, too large or undecodable.
    bool decode(const std::string& bytes, std::string* why = nullptr);
    // Writes rgba (width × height, top row first) as a PNG file.
    static bool savePng(const std::string& path, const uint8_t* rgba, int width, int height);
};

}  // namespace engine
