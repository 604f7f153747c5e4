#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: straight RGBA, top row first. Decoding and PNG writing go through SDL2_image.
struct Image {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    // Any format SDL2_image reads (PNG, JPEG, ...) from bytes in memory; false when undecodable.
    bool decode(const std::string& bytes);
    // Writes rgba (width × height, top row first) as a PNG file.
    static bool savePng(const std::string& path, const uint8_t* rgba, int width, int height);
};

}  // namespace engine
