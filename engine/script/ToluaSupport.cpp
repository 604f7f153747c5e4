#define TOVA_TOLUA_SUPPORT_IMPL
#include "engine/script/ToluaSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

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
    // An optional function may be left out or given as nil: either is no handler (id 0).
    if (def && (lua_gettop(L) < std::abs(lo) || lua_isnil(L, lo))) return 1;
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

int tova_isvalue(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    // only a full userdata can hold an object of a bound class
    if (lua_type(L, lo) == LUA_TUSERDATA) {
        if (!tova_isusertype(L, lo, type, def, err)) return 0;
        if (*static_cast<void**>(lua_touserdata(L, lo))) return 1;
    } else if (def && lua_gettop(L) < std::abs(lo)) {
        return 1;
    }
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

namespace {
// C++ class name -> Lua class name, for every class a binding registered. Filled on the main thread while the
// modules open; the same for every state.
std::unordered_map<std::string, std::string>& luaNames() {
    static std::unordered_map<std::string, std::string> names;
    return names;
}

// A type as the scripts know it: "const" left out, a wrapper's Lua name, "class " kept for class tables.
std::string scriptTypeName(std::string type) {
    std::string prefix;
    if (type.rfind("class ", 0) == 0) {
        prefix = "class ";
        type.erase(0, prefix.size());
    }
    if (type.rfind("const ", 0) == 0) type.erase(0, 6);
    auto it = luaNames().find(type);
    return prefix + (it == luaNames().end() ? type : it->second);
}

bool isFreedObject(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TUSERDATA && !*static_cast<void**>(lua_touserdata(L, index));
}
}  // namespace

void tova_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col) {
    luaNames()[name] = lname;
    tolua_cclass(L, lname, name, base, col);
}

void tova_error(lua_State* L, const char* msg, tolua_Error* err) {
    if (msg[0] != '#' || !err) {
        luaL_error(L, "%s", msg);
        return;
    }
    const std::string expected = scriptTypeName(err->type ? err->type : "");
    const int index = std::abs(err->index);
    const char* text = msg + 2;
    if (msg[1] != 'f') {  // a variable's value
        luaL_error(L, "%s\n     value is '%s'; '%s' expected.\n", text,
                   scriptTypeName(tolua_typename(L, index)).c_str(), expected.c_str());
        return;
    }
    if (lua_gettop(L) < index) {
        luaL_error(L, "%s\n     argument #%d is missing; '%s' expected.\n", text, index, expected.c_str());
    } else if (expected == "[no object]") {  // one argument too many
        luaL_error(L, "%s\n     argument #%d is '%s'; no more arguments expected.\n", text, index,
                   scriptTypeName(tolua_typename(L, index)).c_str());
    } else if (isFreedObject(L, index)) {
        luaL_error(L, "%s\n     argument #%d is a freed '%s'; '%s' expected.\n", text, index,
                   scriptTypeName(tolua_typename(L, index)).c_str(), expected.c_str());
    } else {
        luaL_error(L,
                   err->array ? "%s\n     argument #%d is array of '%s'; array of '%s' expected.\n"
                              : "%s\n     argument #%d is '%s'; '%s' expected.\n",
                   text, index, scriptTypeName(tolua_typename(L, index)).c_str(), expected.c_str());
    }
}

bool tova_pushfailure(lua_State* L, const char* function, const std::exception& failure) {
    lua_pushfstring(L, "error in function '%s': %s", function, failure.what());
    return true;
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
