/*
 * Checks how ResourceMgr reads effects, maps, texts, digests and levels when a file may sit in the
 * packaged assets, in the data directory, or in both. Tests write small files into one folder or
 * the other and compare what ResourceMgr returns; where both hold a file of the same name, the
 * data directory's copy is read. Bad content gives empty or default results instead of an error,
 * so the tables pair each malformed input with its fallback. The animation and border cases also
 * need the null renderer, which supplies textures and counts the quads drawn.
 */
#include <filesystem>
#include <fstream>

#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/ResourceMgr.h"
#include "tests/render/NullRenderFixture.h"

namespace fs = std::filesystem;
using engine::Point;

namespace {
// Packaged assets and a data directory under the overlay, on the null renderer.
class ResourceMgrTest : public NullRenderTest {
protected:
    ResourceMgrTest() : NullRenderTest("resource_content") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        // The trailing slash is part of the value, because the tests build paths by appending a
        // file name to this string. The folder lies beside the assets folder, not inside it.
        dataDir = assets.string() + "-data/";
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
    }
    void TearDown() override {
        NullRenderTest::TearDown();
        fs::remove_all(dataDir);
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string dataDir;
};
}  // namespace

TEST_F(ResourceMgrTest, FrameEffectsTakeOnlyARealScaleAndSkipBadEntries) {
    // A scale counts only when written as a real number: 2.0 gives 2, while the integer 2 leaves
    // the default of 1. In the third row only b.png survives, since 3 is not an object, a.png has
    // no interval and 4 is not a name. Without a usable top-level interval the whole effect stays
    // at its defaults, frames included.
    struct Case {
        const char* json;
        float interval, scale;
        size_t frames;
    } cases[] = {
        {R"({"interval": 0.1, "scale": 2.0, "frames": [{"name": "a.png", "interval": 0.2}]})", 0.1f, 2, 1},
        {R"({"interval": 0.1, "scale": 2, "frames": [{"name": "a.png", "interval": 0.2}]})", 0.1f, 1, 1},
        {R"({"interval": 0.1, "frames": [3, {"name": "a.png"}, {"name": 4, "interval": 1}, {"name": "b.png",
            "interval": 1}]})", 0.1f, 1, 1},
        {R"({"scale": 2.0, "frames": [{"name": "a.png", "interval": 0.2}]})", 0, 1, 0},  // no interval
        {R"({"interval": 0.1, )", 0, 1, 0},                                                  // does not parse
    };
    for (const Case& c : cases) {
        write(assets / "Frame_7.json", c.json);
        // Every pass rewrites the same Frame_7.json, so this also needs the file to be read anew
        // on each call.
        Frames effect = ResourceMgr::getFrameEffect(7);
        EXPECT_FLOAT_EQ(effect.interval, c.interval) << c.json;
        EXPECT_FLOAT_EQ(effect.scale, c.scale) << c.json;
        EXPECT_EQ(effect.frames.size(), c.frames) << c.json;
    }
    EXPECT_TRUE(ResourceMgr::getFrameEffect(8).frames.empty());  // no such file

    // The data directory's copy wins; nested past the parser's depth, it is a file that does not parse.
    write(dataDir + "Frame_7.json",
          R"({"interval": 0.1, "frames": )" + std::string(1000, '[') + std::string(1000, ']') + "}");
    Frames deep = ResourceMgr::getFrameEffect(7);
    EXPECT_EQ(deep.interval, 0);
    EXPECT_TRUE(deep.frames.empty());
}

TEST_F(ResourceMgrTest, FrameAnimationShowsEachPictureForTheEffectsInterval) {
    writePng(assets / "f1.png", 8, 8, {255, 0, 0, 255});
    writePng(assets / "f2.png", 16, 8, {0, 255, 0, 255});
    write(assets / "Frame_1.json",
          R"({"interval": 0.25, "frames": [{"name": "f1.png", "interval": 9}, {"name": "f2.png", "interval": 9}]})");
    engine::Animate* animate = ResourceMgr::createFrameAnimation(ResourceMgr::getFrameEffect(1));
    ASSERT_NE(animate, nullptr);
    // Two frames at the effect's 0.25 make 0.5. The 9 given for each frame plays no part, or the
    // duration would be 18.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    ASSERT_EQ(animate->getAnimation()->getFrames().size(), 2u);
    // The JSON gives no sizes, so the rectangle comes from the picture itself, here the 16 by 8
    // one.
    EXPECT_EQ(animate->getAnimation()->getFrames()[1]->getRect().size, engine::Size(16, 8));
}

TEST_F(ResourceMgrTest, MapPositionsFallBackToTheFirstMap) {
    // In map1 the entry without y and the bare string are dropped, which leaves (1, 2) and (5.5,
    // 6). Map 2 has its own list, map 3 is absent and map 4 is null, and the last two both fall
    // back to map1.
    write(assets / "map.config",
          R"({"map1": [{"x": 1, "y": 2}, {"x": 3}, "x", {"x": 5.5, "y": 6}], "map2": [{"x": 7, "y": 8}], "map4": null})");
    struct Case {
        int map;
        std::vector<Point> positions;
    } cases[] = {{2, {Point(7, 8)}}, {3, {Point(1, 2), Point(5.5f, 6)}}, {4, {Point(1, 2), Point(5.5f, 6)}}};
    for (const Case& c : cases) EXPECT_EQ(ResourceMgr::getMapPositions(c.map), c.positions) << c.map;

    write(dataDir + "map.config", "[1, 2]");  // the data directory's copy wins, and it is not an object
    // The packaged copy still has a point for map 2, so an empty result shows that an unusable
    // override is not replaced by the file it hides.
    EXPECT_TRUE(ResourceMgr::getMapPositions(2).empty());
}

TEST_F(ResourceMgrTest, MapImageComesFromTheDataDirectoryOnly) {
    writePng(assets / "map_7.png", 4, 4, {0, 0, 255, 255});
    // The packaged picture alone does not count. The name returned instead is a fixed default:
    // this test never creates a map_1.png.
    EXPECT_EQ(ResourceMgr::getMapImage(7), "map_1.png");
    writePng(dataDir + "map_7.png", 4, 4, {0, 0, 255, 255});
    EXPECT_EQ(ResourceMgr::getMapImage(7), "map_7.png");
}

TEST_F(ResourceMgrTest, BorderStampsTheSpriteTwelveTimesAndRestoresIt) {
    writePng(assets / "label.png", 100, 40, {255, 255, 255, 255});
    engine::Sprite* sprite = engine::Sprite::create("label.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 60);
    sprite->setColor({1, 2, 3});
    // Hiding the sprite serves two checks: the flag has to come back unchanged after the stamping,
    // and the sprite adds no quad of its own to the count at the end.
    sprite->setVisible(false);
    scene->addChild(sprite);
    frames(1);

    engine::RenderTexture* border = ResourceMgr::addBorder(sprite, 2, {255, 0, 0});
    ASSERT_NE(border, nullptr);
    // The border adds its width of 2 on each side: 100 + 2 + 2 by 40 + 2 + 2.
    EXPECT_EQ(border->getTexture()->getContentSize(), engine::Size(104, 44));
    EXPECT_EQ(border->getParent(), sprite);
    EXPECT_EQ(border->getZOrder(), -1);
    // As a child, the border is placed in the sprite's own coordinates, so (50, 20) is the centre
    // of the 100 by 40 picture and has nothing to do with the sprite's position. The z order of -1
    // puts it behind its parent.
    EXPECT_EQ(border->getPosition(), Point(50, 20));
    EXPECT_EQ(sprite->getPosition(), Point(50, 60));
    EXPECT_EQ(sprite->getColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::AlphaPremultiplied);
    // the stamps were drawn outside a frame, so they count toward the next one (the sprite itself is hidden)
    frames(1);
    EXPECT_EQ(renderer.getQuadCount(), 12u);

    EXPECT_EQ(ResourceMgr::createBorder(engine::Sprite::create(), 2, {255, 0, 0}), nullptr);  // no texture
}

TEST_F(ResourceMgrTest, ReadFileKeepsNulBytes) {
    // The explicit length matters: built from the literal alone, the string would end at the NUL
    // and hold just "a".
    write(assets / "lvl3", std::string("a\0b", 3));
    EXPECT_EQ(ResourceMgr::readFile("lvl3"), std::string("a\0b", 3));
    // A missing file reads as an empty string, so the result does not tell it apart from an empty
    // file.
    EXPECT_EQ(ResourceMgr::readFile("missing"), "");
}

TEST_F(ResourceMgrTest, CopyResourceCopiesWhatTheDataDirectoryLacks) {
    for (const char* name : {"lvl1", "lvl5", "lvl400", "effects", "sprites"}) write(assets / name, name);
    // One past lvl400, the highest level the test expects to be copied.
    write(assets / "lvl401", "not a level");
    ResourceMgr::copyResource();
    for (const char* name : {"lvl1", "lvl5", "lvl400", "effects", "sprites"}) EXPECT_TRUE(fs::exists(dataDir + name));
    EXPECT_FALSE(fs::exists(dataDir + "lvl401"));
    EXPECT_FALSE(fs::exists(dataDir + "lvl2"));  // not packaged

    // The text differs from the packaged "lvl1", so keeping it shows that the copy goes by whether
    // the file exists and not by its content.
    write(dataDir + "lvl1", "played");  // a second launch keeps what is there and brings back what was deleted
    fs::remove(dataDir + "lvl5");
    ResourceMgr::copyResource();
    std::ifstream in(dataDir + "lvl1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "played");
    EXPECT_TRUE(fs::exists(dataDir + "lvl5"));
}

TEST_F(ResourceMgrTest, CatalogueAndDigestListsReadThroughTheOverlay) {
    write(assets / "prompt_zhs.xml", R"(<r><string name="btn_sure">确定</string><string name="a">1</string></r>)");
    ResourceMgr::init();
    EXPECT_STREQ(ResourceMgr::getText("btn_sure"), "确定");
    // An unknown key gives an empty string and not null, so the result can be used as a C string
    // without a check.
    EXPECT_STREQ(ResourceMgr::getText("unknown"), "");
    EXPECT_EQ(ResourceMgr::getString("a"), "1");

    write(dataDir + "prompt_zhs.xml", R"(<r><string name="a">2</string></r>)");  // a downloaded catalogue wins
    ResourceMgr::init();
    EXPECT_EQ(ResourceMgr::getString("a"), "2");
    EXPECT_STREQ(ResourceMgr::getText("btn_sure"), "");  // init starts from an empty catalogue

    write(assets / "md5.xml", R"(<r><string name="lvl1">0cc175b9c0f1b6a831c399e269772661</string></r>)");
    // The stale entry shows that the map is replaced and not added to.
    std::map<std::string, std::string> digests{{"stale", "x"}};
    ResourceMgr::getMD5s(digests);
    EXPECT_EQ(digests, (std::map<std::string, std::string>{{"lvl1", "0cc175b9c0f1b6a831c399e269772661"}}));
}

TEST_F(ResourceMgrTest, MissingOrMalformedListsGiveEmptyMapsAndOneLine) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so the previous sink has to be back in place
    // before this test returns.
    engine::LogSink previous = engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    write(dataDir + "prompt_zhs.xml", "<r><string name=\"a\">1</r>");
    ResourceMgr::init();
    std::map<std::string, std::string> digests{{"stale", "x"}};
    ResourceMgr::getMD5s(digests);  // no md5.xml at all
    engine::setLogSink(previous);
    EXPECT_STREQ(ResourceMgr::getText("a"), "");
    EXPECT_TRUE(digests.empty());
    // One line for each failed list, in call order: the catalogue from init() first, then the
    // digests.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("prompt_zhs.xml"), std::string::npos);
    EXPECT_NE(lines[1].find("md5.xml"), std::string::npos);
}
