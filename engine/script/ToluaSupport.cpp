#include "engine/script/ToluaSupport.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Object.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaObjects.h"

script_int::script_int(double number) : value(0) {
    if (!std::isfinite(number)) return;
    constexpr double kWrap = 4294967296.0;  // 2^32
    double wrapped = std::fmod(std::trunc(number), kWrap);
    if (wrapped < 0) wrapped += kWrap;
    value = static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

script_int64::script_int64(double number) : value(0) {
    if (!std::isfinite(number)) return;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact in a double
    double whole = std::trunc(number);
    if (whole >= kLimit) value = INT64_MAX;
    else if (whole < -kLimit) value = INT64_MIN;
    else value = static_cast<int64_t>(whole);
}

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
