#pragma once
#include <typeinfo>

struct lua_State;

namespace engine {

class Object;

// How engine objects live in a Lua state. tolua keeps one userdata per pointer in its "tolua_ubox" table; an
// object pushed here is marked with a script reference so that its destructor calls forget(), which empties the
// userdata (a stale value then fails as "invalid 'self'") and drops the table entry, so a new object at a reused
// address never meets the old userdata.
class LuaObjects {
public:
    // typeName: the static type, used when the dynamic type has no binding.
    static void push(lua_State* L, Object* object, const char* typeName);
    static void forget(lua_State* L, Object* object);
    // Whether the value at index is a userdata whose host object is gone (or nil).
    static bool isNull(lua_State* L, int index);

    static void registerType(const std::type_info& type, const char* luaName);
    // The Lua class name for the object's dynamic type, or null when that type has no binding.
    static const char* luaTypeName(const Object* object);

    // Objects keep their userdata (and the fields a script stored on it) while the host object lives: their
    // ubox entry is strong and removed by forget(), not by the collector.
    static void keepObjectIdentity(lua_State* L);

    // Value types (points, sizes, colours...) are copies owned by Lua: let the collector take them. tolua's
    // ubox tables otherwise keep every pushed value alive for the life of the state.
    static void makeValueTypesCollectable(lua_State* L, const char* const* typeNames, int count);
};

}  // namespace engine
