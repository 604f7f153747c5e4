// Cost of a menu-item event going from C++ into a Lua tap handler and back.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/scene/MenuItem.h"
#include "engine/script/LuaEngine.h"

extern "C" {
#include <lua.h>
}

namespace {
struct ScriptedItem {
    ScriptedItem() {
        lua = engine::LuaEngine::defaultEngine();
        engine::ScriptEngineManager::setCurrent(lua);
        item = engine::MenuItem::create();
        item->retain();
        item->setTag(3);
        item->setContentSize(engine::Size(10, 10));
        lua_State* L = lua->getLuaState();
        lua->executeString("taps = 0; handler = function(tag, sender) taps = taps + tag end");
        lua->executeString("return 0");  // warm the state
        // the handler, registered the way item:registerScriptTapHandler does
        lua_getglobal(L, "handler");
        item->registerScriptTapHandler(engine::LuaEngine::registerHandler(L, -1));
        lua_pop(L, 1);
    }
    ~ScriptedItem() {
        item->release();
        engine::LuaEngine::destroyDefault();
    }
    engine::LuaEngine* lua;
    engine::MenuItem* item;
};

// The engine's event call alone: push tag and item, call the handler under the traceback handler, read the result.
void BM_MenuItemEvent(benchmark::State& state) {
    ScriptedItem s;
    int handler = s.item->getScriptTapHandler();
    for (auto _ : state) benchmark::DoNotOptimize(s.lua->executeMenuItemEvent(s.item, handler));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuItemEvent);

// What a tap does once the menu has picked the item: activate() reaches the script through ScriptEngineManager.
void BM_MenuItemActivate(benchmark::State& state) {
    ScriptedItem s;
    for (auto _ : state) s.item->activate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuItemActivate);

// A handler that raises: the traceback and the log line are the expensive path (the log goes nowhere here).
void BM_MenuItemEventWithError(benchmark::State& state) {
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    ScriptedItem s;
    lua_State* L = s.lua->getLuaState();
    s.lua->executeString("failing = function(tag) error('bad tap') end");
    lua_getglobal(L, "failing");
    int handler = engine::LuaEngine::registerHandler(L, -1);
    lua_pop(L, 1);
    for (auto _ : state) benchmark::DoNotOptimize(s.lua->executeMenuItemEvent(s.item, handler));
    state.SetItemsProcessed(state.iterations());
    engine::setLogSink(previous);
}
BENCHMARK(BM_MenuItemEventWithError);
}  // namespace

BENCHMARK_MAIN();
