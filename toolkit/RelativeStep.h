#pragma once
#include "engine/base/Geometry.h"

// The share of `missing` that belongs to the step from previousT to t of what remains of the action:
// missing / (1 - previousT) * (t - previousT). A step after the end adds nothing.
inline engine::Point relativeStep(const engine::Point& missing, float previousT, float t) {
    float remaining = 1 - previousT;
    if (remaining <= 0) return engine::Point();  // avoid division by zero
    return missing / remaining * (t - previousT);
}
