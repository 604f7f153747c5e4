#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteAtlas.h"
#include "engine/scene/TransitionScene.h"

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
        view->captureNextFrame();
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

TEST_F(PixelTest, LabelsInTheirColour) {
    Label* latin = Label::create("MMMM", "DejaVu Sans", 40);
    latin->setPosition(100, 140);
    Label* chinese = Label::create("中文", "", 40);  // the default CJK font
    chinese->setPosition(100, 60);
    for (Label* label : {latin, chinese}) {
        label->setColor(Color3B(255, 255, 0));
        scene->addChild(label);
    }
    render();
    int lit[2] = {0, 0}, stray = 0, wrongColour = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = at(x, y);
            Point p(x + 0.5f, y + 0.5f);
            int inside = latin->boundingBox().containsPoint(p) ? 0 : chinese->boundingBox().containsPoint(p) ? 1 : -1;
            if (c.b > 30) ++wrongColour;  // yellow glyphs only
            if (inside >= 0 && c.r > 200 && c.g > 200) ++lit[inside];
            if (inside < 0 && (c.r > 10 || c.g > 10)) ++stray;
        }
    EXPECT_GT(lit[0], 300);
    EXPECT_GT(lit[1], 300);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(wrongColour, 0);
}

// Glyph pages hold coverage only: a translucent label blends as its colour at its opacity, and after a lost
// context the pages come back from their copy in memory, with room for glyphs drawn after the loss.
TEST_F(PixelTest, TranslucentLabelAndItsGlyphsAfterAContextLoss) {
    Label* label = Label::create("MMMM", "DejaVu Sans", 40);
    label->setPosition(100, 100);
    label->setColor(Color3B(255, 255, 0));
    label->setOpacity(128);
    scene->addChild(label);
    render();
    std::vector<uint8_t> before = pixels;
    int full = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = at(x, y);
            EXPECT_LE(c.r, 129);
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.b, 0);
            if (c.r >= 126) ++full;
        }
    EXPECT_GT(full, 300);

    renderer->contextLost();
    ASSERT_TRUE(renderer->contextRestored());
    render();
    EXPECT_EQ(pixels, before);

    label->setString("WWWW");  // new glyphs go into the restored page
    render();
    int lit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) lit += at(x, y).r >= 126;
    EXPECT_GT(lit, 300);
}

// A Chinese and Latin line in a family the machine lacks: the digits come from the Latin font, pixel for pixel as
// a Latin label draws them, the Chinese from the CJK font, and a character no font has is one outlined box.
TEST_F(PixelTest, MixedChineseAndLatinLineShowsEveryCharacter) {
    auto place = [&](const std::string& text, const std::string& font, float x, float y) {
        Label* label = Label::create(text, font, 32);
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(x, y);
        scene->addChild(label);
        return label;
    };
    float chineseWidth = Label::create("得分", "Arial", 32)->getContentSize().width;
    Label* mixed = place("得分1234", "Arial", 10, 140);
    Label* latin = place("1234", "DejaVu Sans", 10 + chineseWidth, 80);
    Label* box = place("\uE000", "Arial", 10, 20);
    render();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);  // three labels, one atlas page
    auto lit = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += at(x, y).r > 128;
        return count;
    };
    int h = static_cast<int>(mixed->getContentSize().height);
    ASSERT_EQ(static_cast<int>(latin->getContentSize().height), h);
    int digitsFrom = 10 + static_cast<int>(chineseWidth),
        digitsTo = 10 + static_cast<int>(mixed->getContentSize().width);
    EXPECT_GT(lit(10, digitsFrom, 140, 140 + h), 150);  // the Chinese characters are inked
    int digitPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = digitsFrom; x < digitsTo; ++x) {
            EXPECT_NEAR(at(x, 140 + y).r, at(x, 80 + y).r, 2) << x << "," << y;
            digitPixels += at(x, 80 + y).r > 128;
        }
    EXPECT_GT(digitPixels, 150);
    Rect b = box->boundingBox();
    int cx = static_cast<int>(b.getMidX()), cy = static_cast<int>(b.origin.y + 32 * 0.4f);
    EXPECT_LT(at(cx, cy).r, 30);  // hollow
    int edges = lit(static_cast<int>(b.origin.x), static_cast<int>(b.getMaxX()), cy, cy + 1);
    EXPECT_EQ(edges, 2 * std::max(1, 32 / 14));  // its left and right sides
}

TEST_F(PixelTest, HalfFullProgressBarOverDimmedBackground) {
    writePng(assets / "bar.png", 100, 20, Color4B(0, 255, 0, 255));
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 128)));  // half-transparent white over black
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(50);
    bar->setPosition(100, 100);  // covers 50..150 × 90..110
    scene->addChild(bar);
    render();
    expectNear(at(55, 100), Color4B(0, 255, 0, 255));
    expectNear(at(95, 100), Color4B(0, 255, 0, 255));
    expectNear(at(105, 100), Color4B(128, 128, 128, 255));
    expectNear(at(145, 100), Color4B(128, 128, 128, 255));
}

TEST_F(PixelTest, RenderTextureStampsAndSavesPng) {
    writePng(assets / "red.png", 20, 10, Color4B(255, 0, 0, 255));
    RenderTexture* rt = RenderTexture::create(60, 40);
    ASSERT_NE(rt, nullptr);
    Sprite* stamp = Sprite::create("red.png");
    stamp->setAnchorPoint(Point(0, 0));
    ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
    stamp->setPosition(0, 0);  // bottom-left corner of the picture
    rt->visitInto(stamp);
    rt->end();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(rt->readPixels(rgba));
    auto pixel = [&](int x, int yFromTop) {
        return Color4B(rgba[(yFromTop * 60 + x) * 4], rgba[(yFromTop * 60 + x) * 4 + 1],
                       rgba[(yFromTop * 60 + x) * 4 + 2], 255);
    };
    expectNear(pixel(5, 35), Color4B(255, 0, 0, 255));  // the stamp sits at the bottom
    expectNear(pixel(5, 5), Color4B(0, 0, 255, 255));
    EXPECT_TRUE(rt->saveToFile(std::filesystem::current_path() / "RenderTexture_content.png"));

    rt->setPosition(100, 100);  // shown centred: covers 70..130 × 80..120, the stamp at 70..90 × 80..90
    scene->addChild(rt);
    render();
    expectNear(at(75, 85), Color4B(255, 0, 0, 255));
    expectNear(at(75, 110), Color4B(0, 0, 255, 255));
    expectNear(at(125, 85), Color4B(0, 0, 255, 255));
}

TEST_F(PixelTest, ClipCutsDrawingAndContextLossRebuildsEverything) {
    writePng(assets / "white.png", 100, 100, Color4B(255, 255, 255, 255));
    Sprite* sprite = Sprite::create("white.png");
    sprite->setPosition(100, 100);  // 50..150
    scene->addChild(sprite);
    render();
    expectNear(at(60, 60), Color4B(255, 255, 255, 255));

    renderer->contextLost();
    ASSERT_TRUE(renderer->contextRestored());
    render();
    expectNear(at(60, 60), Color4B(255, 255, 255, 255));
    expectNear(at(40, 60), Color4B(0, 0, 0, 255));

    renderer->beginFrame(FrameInfo{view->getFrameSize(), Size(200, 200), view->getViewPortRect()});
    renderer->pushClip(Rect(100, 100, 100, 100));
    sprite->visit(renderer);
    renderer->popClip();
    renderer->endFrame();
    ASSERT_TRUE(renderer->readFramePixels(pixels, width, height));
    expectNear(at(120, 120), Color4B(255, 255, 255, 255));
    expectNear(at(60, 60), Color4B(0, 0, 0, 255));
}

// A picture from a file lets its pixels go once the GPU has them, and after a lost context is decoded again from its
// file; one whose file is gone by then draws nothing rather than garbage. Sprites on a shared atlas show the same
// pixels as on their own textures, and draw in one batch.
TEST_F(PixelTest, PicturesKeepNoPixelsOnceUploadedAndComeBackFromTheirFiles) {
    writePng(assets / "halves.png", 40, 20, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    Sprite* halves = Sprite::create("halves.png");
    halves->setPosition(50, 50);
    scene->addChild(halves);
    Texture2D* texture = halves->getTexture();
    EXPECT_TRUE(texture->hasPixels());
    render();
    EXPECT_FALSE(texture->hasPixels()) << "no copy in memory once uploaded";
    renderer->contextLost();
    ASSERT_TRUE(renderer->contextRestored());
    render();
    expectNear(at(35, 50), Color4B(255, 0, 0, 255));
    expectNear(at(65, 50), Color4B(0, 0, 255, 255));
    EXPECT_FALSE(texture->hasPixels());

    std::vector<uint8_t> alone = pixels;
    writePng(assets / "white.png", 20, 20, Color4B(255, 255, 255, 255));
    Sprite* white = Sprite::create("white.png");
    white->setPosition(150, 150);
    white->setScale(1.7f);  // filtered: the atlas's border keeps the edge as the picture's own texture has it
    scene->addChild(white);
    render();
    alone = pixels;
    const unsigned drawCalls = renderer->getDrawCalls();
    Ref<SpriteAtlas> atlas(SpriteAtlas::create(128, 128));
    ASSERT_TRUE(atlas->adopt(halves));
    ASSERT_TRUE(atlas->adopt(white));
    EXPECT_EQ(halves->getTexture(), atlas->getTexture());
    render();
    EXPECT_EQ(pixels, alone);
    EXPECT_EQ(renderer->getDrawCalls(), drawCalls - 1);

    writePng(assets / "gone.png", 10, 10, Color4B(0, 255, 0, 255));
    Sprite* gone = Sprite::create("gone.png");
    gone->setPosition(150, 50);
    scene->addChild(gone);
    render();
    std::filesystem::remove(assets / "gone.png");
    renderer->contextLost();
    ASSERT_TRUE(renderer->contextRestored());
    render();
    expectNear(at(150, 50), Color4B(0, 0, 0, 255));
}

// What was drawn into a render texture lives on the GPU only: kept while the context is still there (the pause
// before a loss), it comes back after the loss; something drawn into it later is kept the next time, and drawing
// into a target that came back draws over what came back.
TEST_F(PixelTest, RenderTextureContentSurvivesALostContext) {
    writePng(assets / "red.png", 20, 20, Color4B(255, 0, 0, 255));
    writePng(assets / "green.png", 20, 20, Color4B(0, 255, 0, 255));
    RenderTexture* rt = RenderTexture::create(60, 40);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(100, 100);  // shown on 70..130 × 80..120
    scene->addChild(rt);
    auto stamp = [&](const char* file, float x) {
        Sprite* sprite = Sprite::create(file);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(x, 0);
        ASSERT_TRUE(rt->begin());
        rt->visitInto(sprite);
        rt->end();
    };
    auto loseContext = [&] {
        renderer->preserveRenderTargets();
        renderer->contextLost();
        ASSERT_TRUE(renderer->contextRestored());
        TextureCache::shared()->reloadAllTextures();
    };
    rt->clear(0, 0, 1, 1);
    stamp("red.png", 0);
    render();
    loseContext();
    render();
    expectNear(at(75, 85), Color4B(255, 0, 0, 255));
    expectNear(at(125, 110), Color4B(0, 0, 255, 255));

    stamp("green.png", 40);  // over the content that came back
    loseContext();
    render();
    expectNear(at(75, 85), Color4B(255, 0, 0, 255));
    expectNear(at(125, 85), Color4B(0, 255, 0, 255));
    expectNear(at(100, 110), Color4B(0, 0, 255, 255));
}

// Reading a frame back stalls on the rasteriser: only a frame asked for beforehand is kept, and it is whole.
TEST_F(PixelTest, OnlyFramesAskedForAreReadBack) {
    writePng(assets / "white.png", 20, 20, Color4B(255, 255, 255, 255));
    Sprite* sprite = Sprite::create("white.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    director()->advance(1.0 / 60);
    EXPECT_FALSE(view->hasLatestFrame());
    render();  // asks for the frame it draws
    EXPECT_TRUE(view->hasLatestFrame());
    expectNear(at(100, 100), Color4B(255, 255, 255, 255));
    sprite->setPosition(30, 30);
    director()->advance(1.0 / 60);
    EXPECT_FALSE(view->hasLatestFrame());  // the kept frame is now an old one
}

// Filled and outlined shapes land where their coordinates say, in the node's space, in one draw call.
TEST_F(PixelTest, DrawNodeFillsAndOutlinesShapes) {
    DrawNode* drawing = DrawNode::create();
    drawing->drawRect(Point(10, 10), Point(60, 40), Color4B(255, 0, 0, 255));                 // filled
    drawing->drawRect(Point(80, 10), Point(180, 60), Color4B(0, 255, 0, 255), false, 4);      // outlined
    drawing->drawCircle(Point(50, 130), 30, Color4B(0, 0, 255, 255));                         // disc
    drawing->drawCircle(Point(140, 130), 30, Color4B(255, 255, 0, 255), false, 4);            // ring
    drawing->drawSegment(Point(10, 190), Point(190, 190), 6, Color4B(255, 255, 255, 128));     // half white
    drawing->drawPolygon({Point(100, 70), Point(130, 70), Point(115, 100)}, Color4B(255, 0, 255, 255));
    scene->addChild(drawing);
    render();
    expectNear(at(35, 25), Color4B(255, 0, 0, 255));
    expectNear(at(5, 25), Color4B(0, 0, 0, 255));
    expectNear(at(80, 35), Color4B(0, 255, 0, 255));    // the outline's left edge
    expectNear(at(130, 35), Color4B(0, 0, 0, 255));     // nothing inside it
    expectNear(at(50, 130), Color4B(0, 0, 255, 255));
    expectNear(at(50, 158), Color4B(0, 0, 255, 255));   // near the disc's rim
    expectNear(at(140, 160), Color4B(255, 255, 0, 255));  // on the ring
    expectNear(at(140, 130), Color4B(0, 0, 0, 255));      // its empty middle
    expectNear(at(100, 190), Color4B(128, 128, 128, 255), 4);
    expectNear(at(115, 80), Color4B(255, 0, 255, 255));
    EXPECT_EQ(renderer->getDrawCalls(), 1u);

    drawing->setPosition(Point(20, 0));  // the shapes move with their node
    render();
    expectNear(at(75, 25), Color4B(255, 0, 0, 255));
}

// Half-way through, a slide shows both scenes side by side and a cross-fade mixes them.
TEST_F(PixelTest, TransitionsShowBothScenesHalfWay) {
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    render();
    Scene* blue = Scene::create();
    blue->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->replaceScene(TransitionSlideInL::create(1, blue));
    director()->advance(0.5 - 1.0 / 60);  // the frame that follows is drawn half-way
    render();
    expectNear(at(50, 100), Color4B(0, 0, 255, 255));   // the incoming scene, from the left
    expectNear(at(150, 100), Color4B(255, 0, 0, 255));  // the outgoing one still under the rest
    director()->advance(1);
    render();
    expectNear(at(150, 100), Color4B(0, 0, 255, 255));

    Scene* green = Scene::create();
    green->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    director()->replaceScene(TransitionCrossFade::create(1, green));
    director()->advance(0.5 - 1.0 / 60);
    render();
    expectNear(at(100, 100), Color4B(0, 128, 128, 255), 8);
}
