// A module file in the data directory: the engine's plain module loader (file read, text-only compile) on a
// bare state. The chunk is compiled, never run.
#include <lua.hpp>

#include "engine/io/FileUtils.h"
#include "engine/script/LuaModuleLoader.h"
#include "engine/script/LuaTextChunks.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (engine::FileUtils::shared().addSearchPath(fuzzFolder(), true), true);
    (void)ready;
    writeFuzzInput("fuzzed.lua", data, size);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    engine::LuaTextChunks::restrictStandardLoaders(L);
    lua_pushcfunction(L, engine::LuaModuleLoader::load);
    lua_pushstring(L, "fuzzed");
    lua_pcall(L, 1, 1, 0);
    // the same bytes through loadstring, which scripts reach
    lua_getglobal(L, "loadstring");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_pcall(L, 1, 2, 0);
    lua_close(L);
    return 0;
}
