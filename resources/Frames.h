#pragma once
#include <string>
#include <vector>

// One frame effect as its description file gives it: the pictures in order, the time each is shown, and the scale
// at which the effect is played. Each entry's own interval is kept as read; the animation uses the effect's.
struct Frames {
    struct Entry {
        std::string name;
        float interval = 0;
    };
    float interval = 0;
    std::vector<Entry> frames;
    float scale = 1.0f;
};
