/*
 * Answers the host's platform questions, with fixed values except for the desktop data directory,
 * which is worked out from the environment on each call.
 */
#include "host/GamePlatform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
#ifndef __ANDROID__
// An empty path stays empty, because adding a slash would turn it into the root directory.
std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

std::string desktopDataPath() {
    if (const char* dir = std::getenv("TOVA_DATA_DIR"); dir && *dir) return withTrailingSlash(dir);
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return withTrailingSlash(dataHome) + "com.vantu.zorbi/";
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path becomes relative to the working directory:
    // "./.local/share/" and the app's directory.
    return withTrailingSlash(home && *home ? home : ".") + ".local/share/com.vantu.zorbi/";
}
#endif
}  // namespace

std::string GamePlatform::getDataPath() {
#ifdef __ANDROID__
    return "/data/data/com.vantu.zorbi/";
#else
    // Read each time: the player sets TOVA_DATA_DIR from its flags before the host starts, and tests change it.
    std::string path = desktopDataPath();
    // The error code keeps create_directories from throwing; a failure is not reported, and the
    // path is returned all the same.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
#endif
}

std::string GamePlatform::getSystemLanguage() {
    return "zh-Hans";
}

void GamePlatform::lockScreen(bool on) {}
