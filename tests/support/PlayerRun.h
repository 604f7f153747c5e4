#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"

// The whole of a file, empty when there is none.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shell command that runs tova-player (TOVA_PLAYER_PATH) headless on assets with its data in data, args after
// --headless and the output to log. The environment (NAME=value ...) goes before it, after the dummy audio driver
// and a game server on a port nobody serves, which it may replace.
inline std::string playerCommand(const std::string& environment, const std::string& assets,
                                 const std::filesystem::path& data, const std::string& args,
                                 const std::filesystem::path& log) {
    return "SDL_AUDIODRIVER=dummy TOVA_SERVER=http://127.0.0.1:9/tova/ " + environment + " '" +
           std::string(TOVA_PLAYER_PATH) + "' --assets '" + assets + "' --data-dir '" + data.string() +
           "' --headless " + args + " >'" + log.string() + "' 2>&1";
}

// A screenshot the player wrote; false when it is no PNG.
inline bool readImage(const std::filesystem::path& path, engine::Image& image) {
    return image.decode(readFile(path));
}
