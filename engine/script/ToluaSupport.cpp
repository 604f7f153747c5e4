#include "engine/script/ToluaSupport.h"

#include <cstdlib>

#include "engine/base/Object.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaObjects.h"

int tolua_ishandler(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_isfunction(L, lo)) return 1;
    err->index = lo;
    err->array = 0;
    err->type = "function";
    return 0;
}

int tolua_tohandler(lua_State* L, int lo, int def) {
    return engine::LuaEngine::registerHandler(L, lo);
}

void tova_pushobject(lua_State* L, void* value, const char* type) {
    engine::LuaObjects::push(L, static_cast<engine::Object*>(value), type);
}

void tova_registertype(const std::type_info& type, const char* luaName) {
    engine::LuaObjects::registerType(type, luaName);
}
