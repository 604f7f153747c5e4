#include "script/LuaFixture.h"

int tolua_testmodule_open(lua_State* L);  // generated from TestModule.pkg

// A class of a module opened after the engine's bindings derives from an engine class: engine methods work on
// it, engine type checks accept it, and objects come back as that class.
TEST_F(LuaTest, AHostModuleClassDerivesFromAnEngineClass) {
    engine::LuaEngine::destroyDefault();
    engine::LuaEngine::addModuleOpener(tolua_testmodule_open);
    lua = engine::LuaEngine::defaultEngine();
    engine::ScriptEngineManager::setCurrent(lua);

    run(R"(
        local scene = Scene:create()
        local panel = TestPanel:create(function(event) closed = event end)
        panel:setTag(3)
        panel:setTouchEnabled(true)
        scene:addChild(panel)
        fetched = scene:getChildByTag(3)
        same = rawequal(fetched, panel)
        panel:close()
        Director:getInstance():runWithScene(scene)
    )");
    EXPECT_EQ(eval("tolua.type(fetched)"), "TestPanel");
    EXPECT_EQ(eval("same"), "true");
    EXPECT_EQ(eval("fetched:isTouchEnabled()"), "true");
    EXPECT_EQ(eval("closed"), "closed");
    EXPECT_EQ(eval("fetched:getCloseHandler() > 0"), "true");
}
