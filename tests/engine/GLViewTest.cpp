/*
 * Checks how a design area is fitted into a frame of another shape under the ShowAll policy. Each
 * case sets the frame and the design size on a fresh view, then compares viewport, scale and the
 * mapping from frame to design coordinates.
 */
#include <gtest/gtest.h>

#include "engine/core/GLView.h"

using namespace engine;

TEST(GLView, ShowAllKeepsTheWholeDesignAreaVisible) {
    struct Case {
        Size design, frame;
        Rect viewport;
        float scale;
    };
    // The smaller of the two ratios wins. In the first case 1080/640 = 1.6875 is below 1920/1136,
    // so the height becomes 1136 * 1.6875 = 1917 and the remaining 3 split into bars of 1.5.
    const Case cases[] = {
        {{640, 1136}, {1080, 1920}, {0, 1.5f, 1080, 1917}, 1.6875f},         // thin bars top and bottom
        {{640, 960}, {1136, 640}, {354.6667f, 0, 426.6667f, 640}, 0.6667f},  // bars left and right
        {{640, 960}, {640, 960}, {0, 0, 640, 960}, 1.0f},
    };
    for (const Case& c : cases) {
        GLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::ShowAll);
        const Rect& vp = view.getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
        EXPECT_NEAR(view.getScaleX(), c.scale, 1e-3);
        EXPECT_EQ(view.getVisibleSize(), c.design);
        EXPECT_EQ(view.getVisibleOrigin(), Point());
        // the frame's top-left corner of the viewport is the design area's top-left corner
        Point topLeft = view.frameToDesign(Point(vp.origin.x, c.frame.height - vp.getMaxY()));
        EXPECT_NEAR(topLeft.x, 0, 1e-2);
        EXPECT_NEAR(topLeft.y, c.design.height, 1e-2);
    }
}
