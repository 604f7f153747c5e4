#pragma once
#include <functional>
#include <string>
#include <vector>

// Phone screens the player can stand in for, by name (--size iphone5), listed by --list-sizes.
struct DevicePreset {
    const char* name;
    int width, height;  // the frame, in pixels
    const char* device;
};

const std::vector<DevicePreset>& devicePresets();
// Null when no preset has that name.
const DevicePreset* findDevicePreset(const std::string& name);
// One line per preset: name, frame size and the design size designFor gives for that frame.
std::string describeDevicePresets(const std::function<std::pair<int, int>(int width, int height)>& designFor);
