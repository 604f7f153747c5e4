#define TOVA_TOLUA_SUPPORT_IMPL
#include "engine/script/ToluaSupport.h"

#include <cmath>
#include <cstdint>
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

namespace {
// Direct-mapped: a collision only costs a slow check. The generated code passes its type names as literals, so
// the pointer stands for the name.
struct TypeAnswer {
    const void* metatable = nullptr;
    const char* type = nullptr;
    bool matches = false;
};
constexpr size_t kTypeAnswers = 4096;
TypeAnswer g_typeAnswers[kTypeAnswers];

size_t slotFor(const void* metatable, const char* type) {
    auto a = reinterpret_cast<uintptr_t>(metatable), b = reinterpret_cast<uintptr_t>(type);
    return ((a >> 4) * 0x9E3779B1u ^ (b >> 2)) & (kTypeAnswers - 1);
}
}  // namespace

int tova_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo)) return tolua_isusertype(L, lo, type, def, err);
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    TypeAnswer& answer = g_typeAnswers[slotFor(metatable, type)];
    if (answer.metatable != metatable || answer.type != type) {
        answer.matches = tolua_isusertype(L, lo, type, def, err) != 0;
        answer.metatable = metatable;
        answer.type = type;
        return answer.matches;
    }
    if (answer.matches) return 1;
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

void tova_forgetstate() {
    for (TypeAnswer& answer : g_typeAnswers) answer = TypeAnswer();
}

namespace {
// Runs with tolua's __index and __newindex as arguments and gives back a function that makes the __index of one
// class metatable. The lookup is plain Lua, so the JIT compiles a method call down to a few table reads and the
// C call. A peer (set by writing a field on the object, or by tolua.setpeer) makes tolua's lookup take over for
// that object, since fields a script stored win over methods.
const char kFastIndex[] = R"(
local toluaIndex, toluaNewindex = ...
local type, rawget, getmetatable, setmetatable = type, rawget, getmetatable, setmetatable
local peered = setmetatable({}, {__mode = "k"})
if tolua and tolua.setpeer then
    local setpeer = tolua.setpeer
    tolua.setpeer = function(object, peer)
        if type(object) == "userdata" then peered[object] = true end
        return setpeer(object, peer)
    end
end
local function newindex(self, key, value)
    if type(self) == "userdata" then peered[self] = true end
    return toluaNewindex(self, key, value)
end
-- One straight-line lookup per chain length (the JIT inlines it into the caller's trace).
local makers = {}
local function makerFor(n)
    if not makers[n] then
        local src = {"local type, rawget, peered, toluaIndex"}
        for i = 1, n do src[#src + 1] = ", c" .. i end
        src[#src + 1] = " = ...\nreturn function(self, key)\nif type(self) == 'userdata' and not peered[self] then\nlocal v\n"
        for i = 1, n do src[#src + 1] = "v = rawget(c" .. i .. ", key) if v ~= nil then return v end\n" end
        src[#src + 1] = "end\nreturn toluaIndex(self, key)\nend"
        makers[n] = loadstring(table.concat(src))
    end
    return makers[n]
end
return function(mt)
    local chain = {}
    local level = mt
    while level do
        chain[#chain + 1] = level
        level = getmetatable(level)
    end
    return makerFor(#chain)(type, rawget, peered, toluaIndex, unpack(chain)), newindex
end
)";
}  // namespace

void tova_fastindex(lua_State* L) {
    int base = lua_gettop(L);
    luaL_getmetatable(L, "Object");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "__index");
    lua_getfield(L, -2, "__newindex");
    lua_CFunction toluaIndex = lua_tocfunction(L, -2);
    lua_CFunction toluaNewindex = lua_tocfunction(L, -1);
    if (!toluaIndex || !toluaNewindex || luaL_loadstring(L, kFastIndex) != 0) {
        lua_settop(L, base);
        return;
    }
    lua_insert(L, -3);  // stack: Object chunk index newindex
    lua_call(L, 2, 1);  // stack: Object maker
    int maker = lua_gettop(L);
    // every class metatable sits in the registry under its name; tables are collected first, as the registry
    // must not change while it is walked
    lua_newtable(L);
    int list = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushstring(L, "__index");
            lua_rawget(L, -2);
            bool isClass = lua_tocfunction(L, -1) == toluaIndex;
            lua_pop(L, 1);
            if (isClass) {
                lua_pushvalue(L, -1);
                lua_rawseti(L, list, ++count);
            }
        }
        lua_pop(L, 1);
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        lua_pushvalue(L, maker);
        lua_pushvalue(L, -2);
        lua_call(L, 1, 2);  // stack: ... mt index newindex
        lua_setfield(L, -3, "__newindex");
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
    }
    lua_settop(L, base);
}
