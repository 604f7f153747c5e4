#pragma once
#include <cstddef>

struct lua_State;

namespace engine {

// LuaJIT runs precompiled chunks without verifying them: a damaged or hostile one (the data directory receives
// downloaded files) can crash the process or worse. Every way into the compiler that the engine and the host
// offer therefore takes source text only.
class LuaTextChunks {
public:
    // luaL_loadbuffer for source text: a precompiled chunk fails to load with a message, like a syntax error.
    static int load(lua_State* L, const char* data, size_t size, const char* chunkName);
    // Replaces load, loadstring, loadfile, dofile and the package path searcher with text-only versions; the
    // file readers among them take regular files only, through FileUtils::readWholeFile.
    static void restrictStandardLoaders(lua_State* L);
};

}  // namespace engine
