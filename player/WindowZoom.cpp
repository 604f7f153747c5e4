/*
 * Chooses window zooms from a fixed table of steps; a requested zoom that fits is kept even when
 * it is not a step.
 */
#include "player/WindowZoom.h"

namespace {
constexpr float kZoomSteps[] = {0.25f, 0.33f, 0.5f, 0.67f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 4.0f};

bool fits(int width, int height, float zoom, int screenWidth, int screenHeight) {
    return static_cast<int>(width * zoom) <= screenWidth && static_cast<int>(height * zoom) <= screenHeight;
}
}  // namespace

std::span<const float> windowZoomSteps() {
    return kZoomSteps;
}

float zoomToFit(int width, int height, float scale, int screenWidth, int screenHeight) {
    if (fits(width, height, scale, screenWidth, screenHeight)) return scale;
    float best = kZoomSteps[0];
    for (float step : kZoomSteps) {
        // Steps ascend, so the last fit is the largest: 1080 x 1920 on a 1440 x 900 screen gives
        // 0.33.
        if (step < scale && fits(width, height, step, screenWidth, screenHeight)) best = step;
    }
    return best;
}
