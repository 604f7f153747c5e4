#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "NullRenderFixture.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

class NullLayoutTest : public NullRenderTest {
protected:
    NullLayoutTest() : NullRenderTest("null") {}
    void SetUp() override {
        // Creates the assets folder, so it must run before the files are written below.
        NullRenderTest::SetUp();
        writePng(assets / "a.png", 100, 40, Color4B(255, 0, 0, 255));
        writePng(assets / "b.png", 30, 20, Color4B(0, 255, 0, 255));
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test tries to load it.
        std::ofstream(assets / "broken.png") << "not a picture";
        previousSink = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the fixture goes away.
        setLogSink(previousSink);
        NullRenderTest::TearDown();
    }

    std::vector<std::string> lines;
    LogSink previousSink;
};

TEST_F(NullLayoutTest, SpriteTakesItsPictureSizeAndSharesTheTexture) {
    Sprite* a = Sprite::create("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(100, 40));
    EXPECT_EQ(a->getTextureRect(), Rect(0, 0, 100, 40));
    Sprite* again = Sprite::create("a.png");
    EXPECT_EQ(again->getTexture(), a->getTexture());
    // With a rectangle given, the sprite's size is that of the rectangle, 20 by 10, and not the
    // picture's 100 by 40.
    Sprite* part = Sprite::create("a.png", Rect(10, 5, 20, 10));
    EXPECT_EQ(part->getContentSize(), Size(20, 10));

    SpriteFrame* frame = SpriteFrame::create("b.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(a->isFrameDisplayed(frame));
    a->setDisplayFrame(frame);
    EXPECT_TRUE(a->isFrameDisplayed(frame));
    EXPECT_EQ(a->getContentSize(), Size(30, 20));
    // The frame a sprite reports must in turn be recognised as the one it displays.
    EXPECT_TRUE(a->isFrameDisplayed(a->displayFrame()));
}

TEST_F(NullLayoutTest, UnreadablePictureGivesNullAndOneLineNamingIt) {
    for (const char* name : {"missing.png", "broken.png"}) {
        lines.clear();
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(Sprite::create(name), nullptr) << name;  // a screen asks again
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    }
    EXPECT_EQ(TextureCache::shared()->addImage("missing.png"), nullptr);
    EXPECT_EQ(SpriteFrame::create("missing.png"), nullptr);
    // Once the file is mended (downloaded again), it is read and decoded anew.
    writePng(assets / "broken.png", 8, 4, Color4B(0, 0, 255, 255));
    Sprite* mended = Sprite::create("broken.png");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->getContentSize(), Size(8, 4));
}

TEST_F(NullLayoutTest, ReloadPicksUpChangedFiles) {
    Texture2D* texture = TextureCache::shared()->addImage("b.png");
    ASSERT_NE(texture, nullptr);
    uint32_t version = texture->contentVersion();
    writePng(assets / "b.png", 60, 10, Color4B(0, 0, 255, 255));
    TextureCache::shared()->reloadAllTextures();
    // The reload changes the texture in place: the cache returns the same pointer, so holders of
    // it see the new size and pixels.
    EXPECT_EQ(TextureCache::shared()->addImage("b.png"), texture);
    EXPECT_EQ(texture->getContentSize(), Size(60, 10));
    EXPECT_NE(texture->contentVersion(), version);
    // Index 2 is the blue byte of the first pixel. It was 0 in the green picture and is 255 in the
    // blue one, which shows that the pixels were replaced too.
    EXPECT_EQ(texture->getPixels()[2], 255);
}

// Pictures outlive their screen within the budget; past it the least recently asked for that nothing holds go.
TEST_F(NullLayoutTest, CacheKeepsUnusedPicturesWithinItsBudget) {
    TextureCache* cache = TextureCache::shared();
    const size_t saved = cache->budget();
    writePng(assets / "c.png", 50, 20, Color4B(0, 0, 255, 255));
    Ref<Sprite> held(Sprite::create("a.png"));     // 16,000 bytes, in use
    ASSERT_NE(cache->addImage("b.png"), nullptr);  // 2,400 bytes
    ASSERT_NE(cache->addImage("c.png"), nullptr);  // 4,000 bytes
    frames(1);                                     // the pool lets go of them: only the cache holds b and c
    cache->addImage("b.png");                      // b is now the more recently used
    cache->setBudget(5000);
    EXPECT_NE(cache->textureForKey("b.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("c.png"), nullptr) << "the least recently used goes first";
    EXPECT_NE(cache->textureForKey("a.png"), nullptr) << "a picture in use stays, whatever the budget";
    cache->setBudget(0);
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    EXPECT_NE(cache->textureForKey("a.png"), nullptr);
    cache->setBudget(saved);
}

// A scene change lets go of the pictures the old scene alone held, least recently used first, down to the budget:
// not in the frame of the change but once the new scene has settled.
TEST_F(NullLayoutTest, ASettledSceneChangeLetsGoOfWhatTheBudgetCannotKeep) {
    TextureCache* cache = TextureCache::shared();
    const size_t saved = cache->budget();
    cache->setBudget(5000);
    writePng(assets / "c.png", 50, 20, Color4B(0, 0, 255, 255));
    Scene* first = Scene::create();
    first->addChild(Sprite::create("a.png"));  // 16,000 bytes
    first->addChild(Sprite::create("b.png"));  // 2,400 bytes, asked for last
    director()->runWithScene(first);
    frames(Director::kSettleFrames + 2);
    EXPECT_NE(cache->textureForKey("a.png"), nullptr) << "held by the running scene, whatever the budget";
    Scene* second = Scene::create();
    second->addChild(Sprite::create("c.png"));
    director()->replaceScene(second);
    frames(2);
    EXPECT_NE(cache->textureForKey("a.png"), nullptr) << "kept through the change's first frames";
    frames(Director::kSettleFrames);
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
    EXPECT_NE(cache->textureForKey("b.png"), nullptr) << "within the budget";
    EXPECT_NE(cache->textureForKey("c.png"), nullptr);
    cache->setBudget(saved);
}

// A picture decoded ahead on the worker is the same picture addImage would have made, whether it is asked for
// while still decoding or adopted by a frame first; a missing one is still reported when asked for.
TEST_F(NullLayoutTest, PreloadedPicturesComeReadyAndWhole) {
    TextureCache* cache = TextureCache::shared();
    cache->preloadImage("a.png");
    cache->preloadImage("missing.png");
    Texture2D* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(100, 40));
    EXPECT_EQ(a->getPixels()[0], 255);  // red, premultiplied by an opaque alpha
    EXPECT_EQ(a->getSourceName(), "a.png");
    EXPECT_EQ(cache->addImage("a.png"), a);

    cache->preloadImage("b.png");
    for (int i = 0; i < 200 && !cache->textureForKey("b.png"); ++i) {
        cache->adoptPreloaded(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Texture2D* b = cache->textureForKey("b.png");
    ASSERT_NE(b, nullptr) << "a frame adopts what the worker decoded";
    EXPECT_EQ(b->getPixels()[1], 255);
    lines.clear();
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

// The pictures a launch's first frame asked for are listed; the next launch decodes them ahead, and takes one only
// while its name leads to the same, unchanged file. Lines that are not such entries are passed over.
TEST_F(NullLayoutTest, LaunchPicturesAreRememberedAndTakenOnlyWhileTheirFilesStand) {
    const std::string list = (assets / ".launch-pictures").string();
    TextureCache::shared()->rememberLaunchPictures(list);  // no list yet
    TextureCache::shared()->addImage("a.png");
    TextureCache::shared()->addImage("b.png");
    TextureCache::shared()->launchFrameShown();
    TextureCache::shared()->addImage("broken.png");  // after the first frame: not listed
    auto text = FileUtils::readWholeFile(list, "rb");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "a.png\t" + (assets / "a.png").string() + "\nb.png\t" + (assets / "b.png").string() + "\n");

    TextureCache::purgeShared();  // the next launch
    TextureCache::shared()->rememberLaunchPictures(list);
    for (int i = 0; i < 200 && !TextureCache::shared()->textureForKey("b.png"); ++i) {
        TextureCache::shared()->adoptPreloaded(nullptr);
        if (!TextureCache::shared()->textureForKey("a.png")) TextureCache::shared()->adoptPreloaded(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(TextureCache::shared()->textureForKey("a.png"), nullptr);
    EXPECT_NE(TextureCache::shared()->textureForKey("b.png"), nullptr);
    // this launch's first frame shows a alone: b was decoded for nothing and goes
    Ref<Texture2D> shown(TextureCache::shared()->addImage("a.png"));
    frames(1);  // the pool lets go: only the cache holds b
    TextureCache::shared()->launchFrameShown();
    EXPECT_EQ(TextureCache::shared()->textureForKey("b.png"), nullptr);
    EXPECT_EQ(TextureCache::shared()->textureForKey("a.png"), shown.get());
    text = FileUtils::readWholeFile(list, "rb");
    EXPECT_EQ(*text, "a.png\t" + (assets / "a.png").string() + "\n");
    shown.reset();

    TextureCache::purgeShared();
    std::ofstream(list, std::ios::app) << "no tab here\nrelative.png\trelative.png\n\t/etc/passwd\n";
    TextureCache::shared()->rememberLaunchPictures(list);
    writePng(assets / "b.png", 60, 10, Color4B(0, 0, 255, 255));  // changed after it was (or while) decoded
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Texture2D* b = TextureCache::shared()->addImage("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(60, 10));
    EXPECT_EQ(TextureCache::shared()->addImage("a.png")->getContentSize(), Size(100, 40));
}

// Sprites in drawing order with the textures and blends given; returns the draw calls of one frame.
struct BatchCase {
    const char* name;
    std::vector<int> textures;  // index into a.png / b.png
    // May be shorter than textures; sprites beyond its end keep their default blend.
    std::vector<bool> additive;
    unsigned drawCalls;
};

TEST_F(NullLayoutTest, ConsecutiveQuadsOfOneTextureAndBlendShareADrawCall) {
    // A new call starts whenever texture or blend differs from the previous sprite. Order
    // therefore matters: 0,1,0,1 needs four calls, while the same sprites as 0,0,1,1 need two.
    const BatchCase cases[] = {
        {"one texture", {0, 0, 0, 0}, {}, 1},
        {"interleaved", {0, 1, 0, 1}, {}, 4},
        {"grouped", {0, 0, 1, 1}, {}, 2},
        {"blend change splits", {0, 0, 0}, {false, true, false}, 3},
    };
    const char* files[] = {"a.png", "b.png"};
    for (const BatchCase& c : cases) {
        // Removes the previous case's sprites, which would otherwise be drawn and counted again.
        scene->removeAllChildren();
        for (size_t i = 0; i < c.textures.size(); ++i) {
            Sprite* s = Sprite::create(files[c.textures[i]]);
            if (i < c.additive.size() && c.additive[i]) s->setBlendFunc(BlendFunc::Additive);
            scene->addChild(s);
        }
        frames(1);
        EXPECT_EQ(renderer.getDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer.getQuadCount(), c.textures.size()) << c.name;
    }
}
