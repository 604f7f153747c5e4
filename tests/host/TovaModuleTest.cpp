#include <lua.hpp>

#include "TempFolders.h"
#include "engine/io/FileUtils.h"
#include "host/OverlayFileUtils.h"
#include "host/binding/TovaModule.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/script/LuaEngine.h"

namespace {
// A Lua state with the engine binding and the module `tova`, over a data directory and a packaged assets folder,
// with a running scene on the test clock.
class TovaModule : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        auto plain = std::make_unique<engine::FileUtils>();
        plain->setAssetsRoot(assetsDir);
        engine::FileUtils::setShared(std::move(plain));
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
        engine::GLView::shared()->setFrameSize(640, 960);
        engine::GLView::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        lua = engine::LuaEngine::defaultEngine();
        engine::ScriptEngineManager::setCurrent(lua);
        tolua_tova_open(lua->getLuaState());
    }
    void TearDown() override {
        engine::Director::shared()->purge();
        engine::LuaEngine::destroyDefault();
        engine::FileUtils::setShared(nullptr);
        TempFolders::TearDown();
    }

    // "ok: <results>" or "error: <message>" of a Lua chunk run under pcall.
    std::string call(const std::string& chunk) {
        lua_State* L = lua->getLuaState();
        std::string wrapped = "local ok, a, b = pcall(function() " + chunk +
                              " end) if ok then return 'ok: ' .. tostring(a) .. (b ~= nil and ', ' .. tostring(b) "
                              "or '') else return 'error: ' .. tostring(a) end";
        if (luaL_dostring(L, wrapped.c_str()) != 0) return std::string("chunk: ") + lua_tostring(L, -1);
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    engine::LuaEngine* lua = nullptr;
};

struct Call {
    const char* chunk;
    const char* result;  // what call() gives, or the start of it for errors
};
}  // namespace

TEST_F(TovaModule, StaticFunctionsTakeTheClassTableFirstAndCheckTheirArguments) {
    write(assetsDir + "lvl9", std::string("lv\0l", 4));
    write(dataDir + "seen", "1");
    Call calls[] = {
        {"return LayoutUtil:widthOfScreen(0.5)", "ok: 320"},
        {"local p = LayoutUtil:pointOfScreen(0.25, 1) return p.x, p.y", "ok: 160, 960"},
        {"local n = Node:create() n:setContentSize(Size(10, 20)) return LayoutUtil:heightOfNode(n, 0.5)", "ok: 10"},
        {"return ResourceMgr:getText('unknown')", "ok: "},
        {"return ResourceMgr:getDefaultTextFont(), ResourceMgr:getSystemTextFont()", "ok: Vivian, Thonburi-Bold"},
        {"return #ResourceMgr:readFile('lvl9')", "ok: 2"},  // a result string ends at its first NUL
        {"return FileUtil:exist('seen'), FileUtil:exist('lvl9')", "ok: true, false"},
        {"return GamePlatform:getAppPlatform()", "ok: android"},
        {"return InternationalUtil:getSystemLanguage()", "ok: zh-Hans"},
        {"return LayoutUtil.widthOfScreen(0.5)", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:widthOfScreen('x')", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:widthOfScreen(0.5, 1)", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:pointOfNode(nil, 1, 1).x", "ok: 0"},  // nil is a null node, measured as empty
        {"return LayoutUtil:pointOfScreen(nil, 1)", "error: error in function 'pointOfScreen'."},
        {"return FileUtil:exist()", "error: error in function 'exist'."},
    };
    for (const Call& c : calls) {
        std::string result = call(c.chunk);
        EXPECT_EQ(result.substr(0, std::string(c.result).size()), c.result) << c.chunk << " gave " << result;
    }
}
