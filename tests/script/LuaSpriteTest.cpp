/*
 * Runs short Lua scripts against the engine's bindings for pictures, menu items, text, shapes and
 * transitions, and checks what the scripts got back. The scripts leave their objects in globals,
 * because each eval is a chunk of its own and could not see a local. The fixture's run fails the
 * test when a script logs a Lua error, so a plain run of creators is itself a check.
 */
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "script/LuaFixture.h"

TEST_F(LuaTest, SpritesFromScriptShareTheirTextureAndGoIntoMenuItems) {
    auto dir = std::filesystem::temp_directory_path() / ("tova-lua-sprite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Four bytes for each pixel, all 255: an opaque white picture of 48 by 32. The uneven sides
    // let the size checks below catch swapped width and height.
    std::vector<uint8_t> rgba(48 * 32 * 4, 255);
    ASSERT_TRUE(engine::Image::savePng((dir / "button.png").string(), rgba.data(), 48, 32));
    engine::FileUtils::shared().addSearchPath(dir.string());

    run(R"(
        a = Sprite:create("button.png")
        b = Sprite:create("button.png")
        missing = Sprite:create("nowhere.png")
        item = MenuItemSprite:create(a, b)
        imageItem = MenuItemImage:create("button.png", "button.png")
    )");
    EXPECT_EQ(eval("tolua.type(a)"), "Sprite");
    EXPECT_EQ(eval("a:getContentSize().width .. 'x' .. a:getContentSize().height"), "48x32");
    // rawequal skips metamethods, so this holds only if both sprites give the very same Lua object
    // for the texture.
    EXPECT_EQ(eval("rawequal(a:getTexture(), b:getTexture())"), "true");
    EXPECT_EQ(eval("missing"), "nil");
    // string arguments go in only: a creator gives back exactly one value, so it can sit inside an argument list
    EXPECT_EQ(eval("select('#', Sprite:create('button.png'))"), "1");
    EXPECT_EQ(eval("select('#', Label:create('x', 'DejaVu Sans', 12))"), "1");
    EXPECT_EQ(eval("rawequal(item:getNormalImage(), a)"), "true");
    EXPECT_EQ(eval("item:getContentSize().width"), "48");
    EXPECT_EQ(eval("tolua.type(imageItem) .. ' ' .. imageItem:getContentSize().height"), "MenuItemImage 32");

    frames(1);
    // The texture cache and FileUtils are shared by the whole process and the fixture's TearDown
    // does not reset them, so the test does it before its folder goes.
    engine::TextureCache::purgeShared();
    engine::FileUtils::setShared(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(LuaTest, LabelsLayersAndBarsFromScript) {
    // Widths depend on the font, so the checks ask only for more than zero, and for more than one
    // line at a width of 80.
    run(R"(
        label = Label:create("Hello", "DejaVu Sans", 24)
        wrapped = Label:create("one two three four five six", "DejaVu Sans", 24, Size(80, 0), 1)
        shade = LayerColor:create(Color4B(0, 0, 0, 128), 200, 100)
        field = TextInput:create("name", "DejaVu Sans", 20)
        bar = ProgressTimer:create(Sprite:create())
        bar:setPercentage(40)
    )");
    EXPECT_EQ(eval("tolua.type(label)"), "Label");
    EXPECT_EQ(eval("label:getString()"), "Hello");
    EXPECT_EQ(eval("label:getContentSize().width > 0"), "true");
    EXPECT_EQ(eval("wrapped:getLineCount() > 1"), "true");
    EXPECT_EQ(eval("shade:getContentSize().width .. 'x' .. shade:getContentSize().height"), "200x100");
    EXPECT_EQ(eval("field:isShowingPlaceHolder()"), "true");
    EXPECT_EQ(eval("bar:getPercentage()"), "40");
}

// Shapes and transitions as a script makes them: a polygon from a list of points, a bad point named by its place.
TEST_F(LuaTest, DrawingsAndTransitionsFromScript) {
    // The bad list is tried under pcall, so its error lands in ok and message and run sees no
    // logged error. The 5 is the second entry, counted from one, and the list is argument #2
    // because the colon call passes d itself as the first.
    run(R"(
        d = DrawNode:create()
        d:drawPolygon({Point(0, 0), Point(80, 0), Point(40, 60)}, Color4B(0, 200, 0, 255))
        d:drawPolygon({Point(0, 0), Point(80, 0), Point(80, 80), Point(0, 80)}, Color4B(0, 0, 0, 255), false, 2)
        d:drawCircle(Point(0, 0), 10, Color4B(255, 0, 0, 255))
        ok, message = pcall(function() d:drawPolygon({Point(0, 0), 5, Point(1, 1)}, Color4B(0, 0, 0, 255)) end)
        fade = TransitionFade:create(0.5, Scene:create(), Color3B(255, 255, 255))
    )");
    EXPECT_EQ(eval("d:getTriangleCount() > 10"), "true");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_NE(eval("message").find("point 2 of argument #2 is 'number'; 'Point' expected"), std::string::npos)
        << eval("message");
    EXPECT_EQ(eval("tolua.type(fade) .. ' ' .. fade:getDuration()"), "TransitionFade 0.5");
}
