#pragma once
#include <unistd.h>
#include <cstdint>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

// Pictures written for a test into a fresh assets directory.
inline std::filesystem::path makeAssetsDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("tova_render_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A picture of one colour, or two halves (left, right) when right is given.
inline bool writePng(const std::filesystem::path& path, int width, int height, engine::Color4B left,
                     engine::Color4B right) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            engine::Color4B c = x < width / 2 ? left : right;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return engine::Image::savePng(path.string(), rgba.data(), width, height);
}

inline bool writePng(const std::filesystem::path& path, int width, int height, engine::Color4B color) {
    return writePng(path, width, height, color, color);
}
