/*
 * Turns the arguments and environment into settings, then either prints what was asked for and
 * exits, or runs the player and returns its result as the exit code.
 */
#include <cstdio>
#include <cstdlib>

#include "host/NativeInit.h"
#include "player/DevicePresets.h"
#include "player/Player.h"
#include "player/PlayerSettings.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto settings = parsePlayerSettings(
        args, [](const char* name) { return std::getenv(name); }, &error);
    if (!settings) {
        // Bad arguments put the usage on stderr with exit code 2; asking for help puts it on
        // stdout with 0.
        std::fprintf(stderr, "tova-player: %s\n%s", error.c_str(), kPlayerUsage);
        return 2;
    }
    if (settings->help) {
        std::fputs(kPlayerUsage, stdout);
        return 0;
    }
    if (settings->listSizes) {
        std::fputs(describeDevicePresets([](int width, int height) {
                       std::pair<int, int> design;
                       tova_design_size_for_frame(width, height, &design.first, &design.second);
                       return design;
                   }).c_str(),
                   stdout);
        return 0;
    }
    return Player(*settings).run();
}
