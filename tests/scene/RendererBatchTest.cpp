#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingRenderer.h"

using namespace engine;

// What the renderer tells a backend about a batch, and the one change it makes to what nodes submit: a quad that
// shows its texels one to a pixel sits on whole pixels.
TEST_F(EngineTest, BatchesSayWhetherTheyAreUntintedAndTexelExact) {
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    std::vector<uint8_t> rgba(20 * 10 * 4, 255);
    Ref<Texture2D> texture = Texture2D::createWithRGBA(rgba.data(), 20, 10);
    struct Case {
        const char* what;
        float scale, rotation;
        Color3B color;
        uint8_t opacity;
        bool untinted, texelExact;
        float left, bottom;  // the quad's corner as drawn
    } cases[] = {
        {"one to one", 1, 0, {255, 255, 255}, 255, true, true, 10, 6},
        {"tinted", 1, 0, {255, 0, 0}, 255, false, true, 10, 6},
        {"translucent", 1, 0, {255, 255, 255}, 128, false, true, 10, 6},
        {"scaled", 2, 0, {255, 255, 255}, 255, true, false, 10.4f, 5.6f},
        {"rotated", 1, 90, {255, 255, 255}, 255, true, false, 10.4f, -14.4f},  // clockwise about its corner
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(10.4f, 5.6f);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        frames(1);
        ASSERT_EQ(renderer.batches.size(), 1u) << c.what;
        const RecordingRenderer::Batch& batch = renderer.batches[0];
        EXPECT_EQ(batch.untinted, c.untinted) << c.what;
        EXPECT_EQ(batch.texelExact, c.texelExact) << c.what;
        float left = batch.vertices[0].x, bottom = batch.vertices[0].y;
        for (const Vertex& v : batch.vertices) left = std::min(left, v.x), bottom = std::min(bottom, v.y);
        EXPECT_NEAR(left, c.left, 1e-3) << c.what;
        EXPECT_NEAR(bottom, c.bottom, 1e-3) << c.what;
        sprite->removeFromParent();
    }
    director()->setRenderer(nullptr);
}
