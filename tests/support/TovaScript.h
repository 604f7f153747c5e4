#pragma once
#include <lua.hpp>

#include <string>

#include "engine/script/LuaEngine.h"
#include "host/binding/TovaModule.h"

// The default Lua engine, current, with the module `tova` open in it, as the host's boot leaves it for the scripts.
inline engine::LuaEngine* openTovaScript() {
    engine::LuaEngine* lua = engine::LuaEngine::defaultEngine();
    engine::ScriptEngineManager::setCurrent(lua);
    tolua_tova_open(lua->getLuaState());
    return lua;
}

// "ok: <results>" or "error: <message>" of a Lua chunk run under pcall; a second result follows the first after
// ", " when it is not nil. A chunk that does not compile gives "chunk: <message>".
inline std::string callScript(lua_State* L, const std::string& chunk) {
    const std::string wrapped = "local ok, a, b = pcall(function() " + chunk +
                                " end) if ok then return 'ok: ' .. tostring(a) .. (b ~= nil and ', ' .. tostring(b) "
                                "or '') else return 'error: ' .. tostring(a) end";
    if (luaL_dostring(L, wrapped.c_str()) != 0) {
        std::string message = std::string("chunk: ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
}
