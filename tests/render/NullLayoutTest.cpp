#include <gtest/gtest.h>

#include <fstream>

#include "NullRenderFixture.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

class NullLayoutTest : public NullRenderTest {
protected:
    NullLayoutTest() : NullRenderTest("null") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        writePng(assets / "a.png", 100, 40, Color4B(255, 0, 0, 255));
        writePng(assets / "b.png", 30, 20, Color4B(0, 255, 0, 255));
        std::ofstream(assets / "broken.png") << "not a picture";
        previousSink = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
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
    Sprite* part = Sprite::create("a.png", Rect(10, 5, 20, 10));
    EXPECT_EQ(part->getContentSize(), Size(20, 10));

    SpriteFrame* frame = SpriteFrame::create("b.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(a->isFrameDisplayed(frame));
    a->setDisplayFrame(frame);
    EXPECT_TRUE(a->isFrameDisplayed(frame));
    EXPECT_EQ(a->getContentSize(), Size(30, 20));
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
    EXPECT_EQ(TextureCache::shared()->addImage("b.png"), texture);
    EXPECT_EQ(texture->getContentSize(), Size(60, 10));
    EXPECT_NE(texture->contentVersion(), version);
    EXPECT_EQ(texture->getPixels()[2], 255);
}

// Sprites in drawing order with the textures and blends given; returns the draw calls of one frame.
struct BatchCase {
    const char* name;
    std::vector<int> textures;  // index into a.png / b.png
    std::vector<bool> additive;
    unsigned drawCalls;
};

TEST_F(NullLayoutTest, ConsecutiveQuadsOfOneTextureAndBlendShareADrawCall) {
    const BatchCase cases[] = {
        {"one texture", {0, 0, 0, 0}, {}, 1},
        {"interleaved", {0, 1, 0, 1}, {}, 4},
        {"grouped", {0, 0, 1, 1}, {}, 2},
        {"blend change splits", {0, 0, 0}, {false, true, false}, 3},
    };
    const char* files[] = {"a.png", "b.png"};
    for (const BatchCase& c : cases) {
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
