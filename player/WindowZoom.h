#pragma once
#include <span>

// The zooms of a player window: Ctrl+plus and Ctrl+minus step through them, and a window too large for its
// screen opens at the largest of them that fits.
std::span<const float> windowZoomSteps();

// The zoom at which a width x height frame, asked for at zoom `scale`, fits a screen of the given size: scale
// itself when it fits, else the largest zoom step below it that fits (the smallest step when none does).
float zoomToFit(int width, int height, float scale, int screenWidth, int screenHeight);
