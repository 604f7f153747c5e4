#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Renders through a headless EGL context (SDL's offscreen driver, Mesa's llvmpipe) on a 200×200 design area and
// keeps each case's frame as a PNG in the build tree.
class PixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DesktopGLView::Options options;
        options.width = 200;
        options.height = 200;
        options.headless = true;
        std::string error;
        view = DesktopGLView::create(options, &error).release();
        ASSERT_NE(view, nullptr) << error;
        renderer = Gles2Renderer::create(&error).release();
        ASSERT_NE(renderer, nullptr) << error;
    }
    static void TearDownTestSuite() {
        TextureCache::purgeShared();
        delete renderer;
        delete view;
    }
    void SetUp() override {
        ASSERT_TRUE(view && renderer);
        assets = makeAssetsDir("pixel");
        FileUtils::shared().setAssetsRoot(assets.string());
        GLView::setShared(view);
        view->setDesignResolutionSize(200, 200, ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view);
        director()->setRenderer(renderer);
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (view) view->saveScreenshot(name + ".png");
        director()->purge();
        director()->setRenderer(nullptr);
        director()->setOpenGLView(nullptr);
        GLView::setShared(nullptr);
        TextureCache::purgeShared();
        FileUtils::setShared(nullptr);
        std::filesystem::remove_all(assets);
    }
    static Director* director() { return Director::shared(); }
    // Draws one frame and reads it back.
    void render() {
        director()->advance(1.0 / 60);
        ASSERT_TRUE(view->readPixels(pixels, width, height));
    }
    // The pixel at design point (x, y), origin bottom-left.
    Color4B at(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    static void expectNear(Color4B actual, Color4B expected, int tolerance = 3) {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
    }

    static DesktopGLView* view;
    static Gles2Renderer* renderer;
    std::filesystem::path assets;
    Scene* scene = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

DesktopGLView* PixelTest::view = nullptr;
Gles2Renderer* PixelTest::renderer = nullptr;

TEST_F(PixelTest, SpriteAndTintedSprite) {
    writePng(assets / "halves.png", 40, 20, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    writePng(assets / "white.png", 20, 20, Color4B(255, 255, 255, 255));
    Sprite* halves = Sprite::create("halves.png");
    halves->setPosition(50, 50);  // covers 30..70 × 40..60
    scene->addChild(halves);
    Sprite* tinted = Sprite::create("white.png");
    tinted->setPosition(150, 150);
    tinted->setColor(Color3B(0, 255, 0));
    tinted->setOpacity(128);  // over black: half green
    scene->addChild(tinted);
    Sprite* flipped = Sprite::create("halves.png");
    flipped->setFlipX(true);
    flipped->setPosition(50, 150);
    scene->addChild(flipped);
    render();
    expectNear(at(35, 50), Color4B(255, 0, 0, 255));
    expectNear(at(65, 50), Color4B(0, 0, 255, 255));
    expectNear(at(25, 50), Color4B(0, 0, 0, 255));
    expectNear(at(150, 150), Color4B(0, 128, 0, 255));
    expectNear(at(35, 150), Color4B(0, 0, 255, 255));
    expectNear(at(65, 150), Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer->getDrawCalls(), 3u);
}
