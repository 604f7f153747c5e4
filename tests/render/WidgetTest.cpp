/*
 * Checks widget geometry and state on a null renderer: which part of a progress bar is visible,
 * which frame an animation shows as time advances, and the sizes of colour layers and render
 * textures. The fixture writes the same plain 100 × 20 picture under four names, so expected
 * rectangles can be worked out by hand and animation frames differ by identity, not by their
 * pixels.
 */
#include <gtest/gtest.h>

#include "NullRenderFixture.h"
#include "engine/action/Animate.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

class WidgetTest : public NullRenderTest {
protected:
    WidgetTest() : NullRenderTest("widget") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        for (const char* name : {"bar.png", "f1.png", "f2.png", "f3.png"})
            writePng(assets / name, 100, 20, Color4B(0, 255, 0, 255));
    }
};

TEST_F(WidgetTest, BarShowsThePercentageFromItsMidpointAlongItsRate) {
    // Along an axis with rate 1 the bar shrinks to the percentage; with rate 0 it keeps its full
    // length. The midpoint stays fixed and shares out the hidden part: at 25 percent from midpoint
    // 1, 75 of 100 units are hidden, all on the left, so x is 75. From 0.5 at 50 percent, half of
    // the hidden 50 lies on each side and x is 25.
    struct Case {
        Point midpoint, rate;
        float percentage;
        Rect expected;
    } cases[] = {
        {{0, 0}, {1, 0}, 50, Rect(0, 0, 50, 20)},      // grows rightwards
        {{1, 0}, {1, 0}, 25, Rect(75, 0, 25, 20)},     // grows leftwards
        {{0, 0}, {0, 1}, 50, Rect(0, 0, 100, 10)},     // grows upwards
        {{0.5f, 0}, {1, 0}, 50, Rect(25, 0, 50, 20)},  // from the middle out
        {{0, 0}, {1, 0}, 150, Rect(0, 0, 100, 20)},    // clamped
        {{0, 0}, {1, 0}, 0, Rect(0, 0, 0, 20)},
    };
    for (const Case& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        EXPECT_EQ(bar->visibleRect(), c.expected) << c.percentage << " from " << c.midpoint.x;
        // The percentage changes only the visible part, never the content size.
        EXPECT_EQ(bar->getContentSize(), Size(100, 20));
    }
}

TEST_F(WidgetTest, AnimateShowsFramesInTurnAndRestoresTheOriginal) {
    Sprite* sprite = Sprite::create("bar.png");
    scene->addChild(sprite);
    SpriteFrame* original = sprite->displayFrame();
    // The test holds its own reference, so the frame still exists for the last comparison after
    // the sprite has shown others.
    original->retain();
    Animation* animation = Animation::create();
    for (const char* name : {"f1.png", "f2.png", "f3.png"}) ASSERT_TRUE(animation->addSpriteFrameWithFileName(name));
    // A missing picture is refused and adds no frame, so the animation still lasts 3 × 0.1 s.
    EXPECT_FALSE(animation->addSpriteFrameWithFileName("missing.png"));
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    const auto& shown = animation->getFrames();
    // Each check falls in the middle of a 0.1 s frame, so rounding of the time steps cannot decide
    // which one is shown. The last step reaches 21 frames, 0.35 s, past the end at 0.3 s.
    frames(3);  // 0.05 s
    EXPECT_TRUE(sprite->isFrameDisplayed(shown[0]));
    frames(6);  // 0.15 s
    EXPECT_TRUE(sprite->isFrameDisplayed(shown[1]));
    frames(6);  // 0.25 s
    EXPECT_TRUE(sprite->isFrameDisplayed(shown[2]));
    frames(6);  // done
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
    original->release();
}

TEST_F(WidgetTest, LayerColorAndRenderTextureSizes) {
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 128));
    // Without a size the layer covers the whole 640 × 960 design area. The alpha of its colour
    // becomes its opacity, and getColor returns the other three parts.
    EXPECT_EQ(dim->getContentSize(), Size(640, 960));
    EXPECT_EQ(dim->getOpacity(), 128);
    LayerColor* box = LayerColor::create(Color4B(10, 20, 30, 255), 50, 60);
    EXPECT_EQ(box->getContentSize(), Size(50, 60));
    EXPECT_EQ(box->getColor(), Color3B(10, 20, 30));

    RenderTexture* rt = RenderTexture::create(104, 44);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(104, 44));
    EXPECT_TRUE(rt->begin());
    rt->visitInto(Sprite::create("bar.png"));
    rt->end();
    // A texture with no width cannot be made, so create returns null and callers have to check for
    // it.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}
