/*
 * Keeps a fixed table of phone screens and answers two needs from it: finding one by name and
 * printing them all as an aligned text table. The design sizes are not stored but asked for
 * through designFor, one call per preset.
 */
#include "player/DevicePresets.h"

#include <cstdio>

// The table is built on first use and never changed, so pointers returned by findDevicePreset stay
// valid until exit.
const std::vector<DevicePreset>& devicePresets() {
    static const std::vector<DevicePreset> presets = {
        {"iphone4", 640, 960, "iPhone 4, 4S"},
        {"iphone5", 640, 1136, "iPhone 5, 5S, SE"},
        {"iphone6", 750, 1334, "iPhone 6, 7, 8"},
        {"iphone6plus", 1080, 1920, "iPhone 6 Plus, 7 Plus, 8 Plus"},
        {"wvga", 480, 800, "small Android phones"},
        {"hd", 720, 1280, "Android HD phones (Galaxy S3, Nexus 4)"},
        {"fullhd", 1080, 1920, "Android full-HD phones (Galaxy S4, Nexus 5)"},
        {"ipad", 768, 1024, "iPad, iPad mini"},
    };
    return presets;
}

const DevicePreset* findDevicePreset(const std::string& name) {
    for (const DevicePreset& preset : devicePresets()) {
        // The match is exact, upper and lower case included.
        if (name == preset.name) return &preset;
    }
    return nullptr;
}

std::string describeDevicePresets(const std::function<std::pair<int, int>(int width, int height)>& designFor) {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %-10s %-10s %s\n", "name", "frame", "design", "device");
    text += line;
    for (const DevicePreset& preset : devicePresets()) {
        const auto [designWidth, designHeight] = designFor(preset.width, preset.height);
        const std::string frame = std::to_string(preset.width) + "x" + std::to_string(preset.height);
        const std::string design = std::to_string(designWidth) + "x" + std::to_string(designHeight);
        // The column widths must equal those of the heading above. snprintf cuts a row that would
        // overrun the buffer.
        std::snprintf(line, sizeof line, "%-12s %-10s %-10s %s\n", preset.name, frame.c_str(), design.c_str(),
                      preset.device);
        text += line;
    }
    return text;
}
