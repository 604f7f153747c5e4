#include <gtest/gtest.h>

#include "player/WindowZoom.h"

namespace {

TEST(WindowZoomTest, AWindowTooLargeForItsScreenTakesTheLargestStepThatFits) {
    struct Case {
        int width, height;
        float scale;
        int screenWidth, screenHeight;
        float expected;
    };
    for (const Case c : {
             Case{640, 960, 1, 1920, 1040, 1},        // fits as asked
             Case{640, 960, 0.9f, 1920, 1040, 0.9f},  // a zoom of one's own that fits stays
             Case{1080, 1920, 1, 1280, 984, 0.5f},    // full HD on a 1280x1024 screen: 540x960
             Case{640, 960, 2, 1920, 1040, 1},        // 1.5 and 1.25 are still too tall
             Case{640, 1136, 0.9f, 1280, 800, 0.67f}, // below a zoom that is not a step
             Case{640, 960, 1, 100, 100, 0.25f},      // nothing fits: the smallest step
         }) {
        EXPECT_FLOAT_EQ(zoomToFit(c.width, c.height, c.scale, c.screenWidth, c.screenHeight), c.expected)
            << c.width << "x" << c.height << "@" << c.scale << " on " << c.screenWidth << "x" << c.screenHeight;
    }
}

}  // namespace
