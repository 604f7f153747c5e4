// Cost of one bound method call from Lua (the calls a game makes every frame for every moving node).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/script/LuaEngine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {
// Runs `body` `calls` times in a Lua loop per iteration, with `node` a sprite on no scene.
void runLoop(benchmark::State& state, const char* body) {
    engine::LuaEngine* lua = engine::LuaEngine::defaultEngine();
    lua_State* L = lua->getLuaState();
    constexpr int calls = 100000;
    std::string chunk = std::string("local node = ...\nreturn function() for i = 1, ") + std::to_string(calls) +
                        " do " + body + " end end";
    luaL_loadstring(L, chunk.c_str());
    lua->executeString("benchNode = Sprite:create() benchNode:retain()");
    lua_getglobal(L, "benchNode");
    lua_call(L, 1, 1);
    int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_call(L, 0, 0);
    }
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * calls,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    lua->executeString("benchNode:release() benchNode = nil");
    luaL_unref(L, LUA_REGISTRYINDEX, loop);
    engine::LuaEngine::destroyDefault();
}

void BM_SetPosition(benchmark::State& state) {
    runLoop(state, "node:setPosition(i, i)");
}
void BM_GetPositionX(benchmark::State& state) {
    runLoop(state, "local x = node:getPositionX()");
}
void BM_EmptyLoop(benchmark::State& state) {
    runLoop(state, "local x = i");
}
}  // namespace

BENCHMARK(BM_SetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
