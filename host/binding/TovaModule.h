#pragma once
#include <lua.hpp>

// The script module `tova`: the host classes and functions the game's scripts may call, generated from tova.pkg.
// The script engine opens it with tolua_tova_open while it creates its state, right after its own bindings.
extern "C" {
__attribute__((visibility("default"))) int tolua_tova_open(lua_State* L);
// Opens the module in the given state (a plain Lua entry point for the same opener).
__attribute__((visibility("default"))) int luaopen_tova(lua_State* L);
}
