/*
 * Sends menu input through a real screen built by a script. The touch test lays out two items,
 * feeds finger events to the director's dispatcher, and reads back the Lua globals that the
 * handler filled. The handler runs outside the fixture's run(), which checks only the log lines
 * added during its own call, so that test searches the whole log for Lua errors at its end.
 */
#include "engine/core/TouchDispatcher.h"
#include "script/LuaFixture.h"

// The path a game's button takes: a script builds the screen, a finger taps, the script's handler runs.
TEST_F(LuaTest, TappingAMenuItemRunsItsScriptHandlerWithTheTag) {
    run(R"(
        taps = {}
        local scene = Scene:create()
        local item = MenuItem:create()
        item:setContentSize(Size(100, 60))
        item:setTag(17)
        item:registerScriptTapHandler(function(tag, sender)
            taps[#taps + 1] = tag
            tappedSelf = rawequal(sender, item)
        end)
        local other = MenuItem:create()
        other:setContentSize(Size(100, 60))
        other:setTag(18)
        other:registerScriptTapHandler(function(tag) error("tapped the wrong item") end)
        local menu = Menu:create()
        menu:addChild(item)
        menu:addChild(other)
        menu:setPosition(Point(0, 0))
        item:setPosition(Point(320, 480))
        other:setPosition(Point(320, 200))
        scene:addChild(menu)
        Director:getInstance():runWithScene(scene)
    )");
    frames(1);
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    // The finger lands 10 units off the item's position and shifts by 2 before lifting. The other
    // item lies 280 units away and is 60 high, so this tap cannot belong to it.
    touches->touchBegan(0, engine::Point(330, 490));
    touches->touchEnded(0, engine::Point(332, 488));
    frames(1);
    EXPECT_EQ(eval("table.concat(taps, ',')"), "17");
    EXPECT_EQ(eval("tappedSelf"), "true");

    // a second tap after a frame: the handler stays registered and the item keeps its Lua value
    touches->touchBegan(0, engine::Point(320, 480));
    touches->touchEnded(0, engine::Point(320, 480));
    EXPECT_EQ(eval("table.concat(taps, ',')"), "17,17");
    EXPECT_FALSE(logged("[LUA ERROR]"));
}

TEST_F(LuaTest, MenuCreateTakesItems) {
    run(R"(
        local a, b = MenuItem:create(), MenuItem:create()
        menu = Menu:create(a, b)
        empty = Menu:create()
    )");
    // Each eval is a chunk of its own, so the menus are globals; the locals a and b are out of
    // reach here.
    EXPECT_EQ(eval("menu:getChildrenCount()"), "2");
    EXPECT_EQ(eval("empty:getChildrenCount()"), "0");
    EXPECT_EQ(eval("tolua.type(menu)"), "Menu");
}
