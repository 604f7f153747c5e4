/*
 * Checks the engine's Lua binding from both sides: scripts build scenes, run actions and register
 * handlers, and C++ reads the outcome through eval, which gives an expression's value as text.
 * Values that a later eval needs are left global, since a script's locals end with its chunk.
 * Running frames lets actions, timers and the autorelease pool do their work in between. Several
 * tests guard the tie between a C++ object and its Lua value, which has to last as long as the
 * object and must not pass to another one.
 */
#include <cstddef>
#include <new>

#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/script/LuaObjects.h"
#include "script/LuaFixture.h"

extern "C" {
#include <lauxlib.h>
}

TEST_F(LuaTest, ScriptBuildsAndRunsAScene) {
    run(R"(
        local director = Director:getInstance()
        scene = Scene:create()
        local layer = Layer:create()
        layer:setTag(7)
        scene:addChild(layer, 2)
        local node = Node:create()
        node:setPosition(Point(10, 20))
        node:setContentSize(Size(30, 40))
        node:setColor(Color3B(1, 2, 3))
        layer:addChild(node, 0, 11)
        director:runWithScene(scene)
        size = director:getWinSize()
    )");
    // The frame also empties the autorelease pool, so the layer and the node found below are alive
    // because their parents hold them.
    frames(1);
    EXPECT_EQ(eval("rawequal(Director:getInstance():getRunningScene(), scene)"), "true");
    EXPECT_EQ(eval("size.width .. 'x' .. size.height"), "640x960");
    // a child fetched as a Node is the same Lua value, with its own class's methods
    EXPECT_EQ(eval("tolua.type(scene:getChildByTag(7))"), "Layer");
    EXPECT_EQ(eval("scene:getChildByTag(7):isTouchEnabled()"), "false");
    // Goes down to the child and back up through getParent. rawequal ignores metamethods, so two
    // separate values for the same layer would not pass.
    EXPECT_EQ(eval("rawequal(scene:getChildByTag(7):getChildByTag(11):getParent(), scene:getChildByTag(7))"), "true");
    EXPECT_EQ(eval("scene:getChildByTag(7):getChildByTag(11):getPosition().y"), "20");
    EXPECT_EQ(eval("scene:getChildByTag(7):getChildByTag(11):getColor().b"), "3");
    EXPECT_EQ(eval("scene:getChildByTag(7):getChildren():count()"), "1");
    // Reads the size from the C++ side, which shows that the script changed the engine's node and
    // not just a Lua value.
    auto* node = director()->getRunningScene()->getChildByTag(7)->getChildByTag(11);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), engine::Size(30, 40));
}

TEST_F(LuaTest, ActionsEasesAndCallFuncRunFromScript) {
    run(R"(
        local scene = Scene:create()
        Director:getInstance():runWithScene(scene)
        node = Node:create()
        node:setTag(42)
        scene:addChild(node)
        node:runAction(Sequence:create(
            MoveTo:create(0.1, Point(100, 50)),
            Spawn:create(EaseBounceOut:create(ScaleTo:create(0.1, 2)), RotateBy:create(0.1, 90)),
            DelayTime:create(0.05),
            CallFunc:create(function(target) doneTag = target:getTag() end)))
    )");
    // The sequence takes 0.1 + 0.1 + 0.05 = 0.25 seconds, and 30 frames at 60 a second make 0.5,
    // so the function at its end has run as well.
    frames(30);
    EXPECT_EQ(eval("node:getPositionX() .. ',' .. node:getPositionY()"), "100,50");
    EXPECT_EQ(eval("node:getScale()"), "2");
    EXPECT_EQ(eval("node:getRotation()"), "90");
    EXPECT_EQ(eval("doneTag"), "42");
}

TEST_F(LuaTest, BadArgumentsRaiseLuaErrors) {
    // Covers an empty action list, a node or a number in place of an action, a string for a point,
    // a number for a function and a nil self.
    const char* calls[] = {
        "Sequence:create()",
        "Sequence:create(Node:create())",
        "Spawn:create(MoveBy:create(1, Point(0, 0)), 3)",
        "Node:create():setPosition('x')",
        "CallFunc:create(1)",
        "Node.getTag(nil)",
    };
    for (const char* call : calls) {
        // The log still holds the errors of earlier calls, so its last line says something about
        // this call only if the log has grown.
        size_t before = logLines.size();
        lua->executeString(call);
        ASSERT_GT(logLines.size(), before) << call;
        EXPECT_NE(logLines.back().find("[LUA ERROR]"), std::string::npos) << call;
    }
}

TEST_F(LuaTest, ADestroyedObjectIsForgottenByLua) {
    // Nothing but the pool holds the orphan, while the retain keeps the other node alive through
    // the same frame. That node shows that the frame does not void Lua values in general.
    run("orphan = Node:create(); held = Node:create(); held:retain()");
    EXPECT_EQ(eval("tolua.isnull(orphan)"), "false");
    frames(1);  // the autorelease pool frees the orphan
    EXPECT_EQ(eval("tolua.isnull(orphan)"), "true");
    EXPECT_EQ(eval("tolua.isnull(held)"), "false");
    size_t before = logLines.size();
    // The Lua value outlives its node, so a call through it has to end in a Lua error before the
    // freed object is touched.
    lua->executeString("orphan:getTag()");
    ASSERT_GT(logLines.size(), before);
    EXPECT_NE(logLines.back().find("invalid 'self' in function 'getTag'"), std::string::npos);
    // Balances the retain in the first script, or the node would leak.
    run("held:release()");
}

// A node that always lives at the same address, so the second one takes the first one's place whatever the
// allocator does (AddressSanitizer never hands a freed address out again soon).
struct SameAddressNode : engine::Node {
    // Both nodes get the same static storage, so one has to be destroyed before the next is made.
    // An object larger than the slot is refused instead of written past its end.
    static void* operator new(size_t size) {
        alignas(std::max_align_t) static unsigned char slot[2048];
        if (size > sizeof slot) throw std::bad_alloc();
        return slot;
    }
    // Empty because the storage is static and stays for the next node; the destructor has already
    // run by then.
    static void operator delete(void*) {}
};

TEST_F(LuaTest, AReusedAddressGetsAFreshLuaValue) {
    lua_State* L = lua->getLuaState();
    auto* first = new SameAddressNode();
    const void* address = first;
    engine::LuaObjects::push(L, first, "Node");
    lua_setglobal(L, "first");
    // Gives up the reference that came from new and so destroys the node. This has to happen
    // before the second one is built in the same place.
    first->release();
    auto* second = new SameAddressNode();
    ASSERT_EQ(static_cast<const void*>(second), address);
    second->setTag(5);
    engine::LuaObjects::push(L, second, "Node");
    lua_setglobal(L, "second");
    // A lookup by address that still knew the destroyed node would hand its old value to the
    // second one.
    EXPECT_EQ(eval("rawequal(first, second)"), "false");
    EXPECT_EQ(eval("second:getTag()"), "5");
    EXPECT_EQ(eval("tolua.isnull(first)"), "true");
    second->release();
}

TEST_F(LuaTest, LayerTouchAndKeypadHandlersGetTheirEvents) {
    // The handler's result decides whether a touch is claimed. At x = 100 it returns true, so the
    // end at 110 is reported; at x = 400 it returns false, and the list has no second end.
    run(R"(
        events = {}
        local scene = Scene:create()
        Director:getInstance():runWithScene(scene)
        layer = Layer:create()
        layer:registerScriptTouchHandler(function(kind, x, y)
            events[#events + 1] = kind .. " " .. x .. " " .. y
            return x < 320
        end)
        layer:setTouchEnabled(true)
        layer:registerScriptKeypadHandler(function(key) events[#events + 1] = key end)
        layer:setKeypadEnabled(true)
        scene:addChild(layer)
    )");
    frames(1);
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    touches->touchBegan(0, engine::Point(100, 200));
    touches->touchEnded(0, engine::Point(110, 210));
    touches->touchBegan(1, engine::Point(400, 200));  // not claimed: no end follows
    touches->touchEnded(1, engine::Point(400, 200));
    director()->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Back);
    director()->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Menu);
    EXPECT_EQ(eval("table.concat(events, ';')"), "began 100 200;ended 110 210;began 400 200;backClicked;menuClicked");
}

TEST_F(LuaTest, AnObjectKeepsItsLuaValueWhileItLives) {
    // The layer's local name ends with the script, so afterwards just the C++ scene refers to it.
    // The note lives on the Lua value, and a value made anew for the same layer would lack it.
    run(R"(
        local scene = Scene:create()
        Director:getInstance():runWithScene(scene)
        local layer = Layer:create()
        layer.note = "kept"  -- stored on the userdata itself
        scene:addChild(layer, 0, 3)
        holder = scene
    )");
    frames(1);
    // Lua runs a userdata's finalizer in one cycle and frees it in a later one, so two full
    // collections are needed to be sure.
    lua->executeString("collectgarbage(); collectgarbage()");
    EXPECT_EQ(eval("holder:getChildByTag(3).note"), "kept");
}

TEST_F(LuaTest, ServicesAnswerFromScript) {
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"AudioEngine:shared():playEffect('none.wav') >= 0", "true"},
        {"Director:getInstance():getVisibleSize().width", "640"},
        {"Rect(0, 0, 10, 10):containsPoint(Point(5, 5))", "true"},
        {"(Point(1, 2) + Point(3, 4)).y", "6"},
        {"Array:create():count()", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expression), c.value) << c.expression;

    // The timer function removes its own entry, which is global so that the function can find it
    // when it runs. With an interval of 0, three frames would otherwise count more than one tick.
    run(R"(
        heard = {}
        local center = NotificationCenter:shared()
        center:registerScriptObserver(nil, function(name, object) heard[#heard + 1] = name .. ":" .. tolua.type(object) end, "ping")
        center:postNotification("ping", Node:create())
        local scheduler = Director:getInstance():getScheduler()
        ticks = 0
        entry = scheduler:scheduleScriptFunc(function(dt) ticks = ticks + 1; scheduler:unscheduleScriptEntry(entry) end, 0, false)
    )");
    frames(3);
    EXPECT_EQ(eval("table.concat(heard, ',')"), "ping:Node");
    EXPECT_EQ(eval("ticks"), "1");
    // The center is shared, so the observer is taken off again and does not stay behind after the
    // test.
    run("NotificationCenter:shared():unregisterScriptObserver(nil, 'ping')");

    // what a script measures itself with: the frame rate and a clock that only goes forward
    run("clockBefore = Director:getInstance():getMonotonicTime()");
    // Sixty frames give the rate a full second to settle; adding 0.5 before the floor rounds to
    // the nearest whole number, so 59.8 counts as 60.
    frames(60);
    EXPECT_EQ(eval("math.floor(Director:getInstance():getFrameRate() + 0.5)"), "60");
    EXPECT_EQ(eval("Director:getInstance():getMonotonicTime() >= clockBefore"), "true");
}

TEST_F(LuaTest, AStructFieldKeepsItsOwnerAlive) {
    // The rect and the box are temporaries that nothing but their fields refers to. If a field did
    // not hold its owner, the collections would free it and the thousand new rects could overwrite
    // it, so origin.x might read 9 instead of 1. The write at the end checks that the owner can
    // still be changed.
    run(R"(
        local origin = Rect(1, 2, 3, 4).origin
        local size = Node:create():boundingBox().size
        collectgarbage(); collectgarbage()
        for i = 1, 1000 do local p = Rect(9, 9, 9, 9) end  -- reuse freed memory
        originX, sizeWidth = origin.x, size.width
        origin.y = 7
    )");
    EXPECT_EQ(eval("originX"), "1");
    EXPECT_EQ(eval("sizeWidth"), "0");
}

// Method lookup and type checks take fast paths; what a script can do with an object stays as it was.
TEST_F(LuaTest, FieldsStoredOnObjectsAndPatchedMethodsWinOverBoundOnes) {
    // Mixes bound methods with fields, a patched base class and a peer table, so a lookup result
    // remembered for too long would give a wrong value below.
    run(R"(
        sprite = Sprite:create()
        sprite:setPosition(1, 2)                 -- the bound method, looked up before any field exists
        sprite.setPosition = function(self, x, y) patchedX = x end
        sprite:setPosition(5, 6)                 -- a field stored on the object comes first
        other = Sprite:create()
        local original = Node.setPosition
        other:setPosition(3, 4)
        Node.setPosition = function(self, x, y) baseX = x end
        other:setPosition(7, 8)                  -- a method replaced on a base class is seen at once
        Node.setPosition = original
        other:setPosition(9, 10)
        peered = Sprite:create()
        tolua.setpeer(peered, setmetatable({}, {__index = {getTag = function() return 99 end}}))
        layer = Layer:create()
        ok, message = pcall(function() layer.setPosition(Point(1, 1), 2, 3) end)
    )");
    EXPECT_EQ(eval("patchedX"), "5");
    // Still 1 from the bound call, because the function stored on the sprite records x = 5 without
    // moving it.
    EXPECT_EQ(eval("sprite:getPositionX()"), "1");
    EXPECT_EQ(eval("baseX"), "7");
    // With the original method back in Node, the last call moves the sprite again; a stale lookup
    // would leave it at 3.
    EXPECT_EQ(eval("other:getPositionX()"), "9");
    // The peer table is empty itself; the function is found through its metatable's __index and
    // still wins over the bound getTag.
    EXPECT_EQ(eval("peered:getTag()"), "99");
    EXPECT_EQ(eval("ok"), "false");  // a Point is no Node, however often the check has passed for a sprite
    EXPECT_NE(eval("message").find("setPosition"), std::string::npos);
}
