/*
 * Hands engine objects to Lua and cuts the link when they die. Pushing picks the class name
 * registered for the object's dynamic type and marks the object; forgetting works on the userdata
 * that tolua's ubox table holds for the pointer. Two setup functions decide whether ubox entries
 * are strong, as for engine objects, or weak, as for value types.
 */
#include "engine/script/LuaObjects.h"

#include <typeindex>
#include <unordered_map>

#include "engine/base/Object.h"
#include "tolua++.h"

namespace engine {
namespace {
// Filled while bindings are opened; names are the generated code's string literals.
std::unordered_map<std::type_index, const char*>& typeNames() {
    static std::unordered_map<std::type_index, const char*> names;
    return names;
}

bool hasMetatable(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

// Pushes the ubox table shared by every class derived from Object (classes inherit their root's table).
bool pushObjectUbox(lua_State* L) {
    // On true the table is left on top of the stack; on false the stack is as it was. The
    // registry's own tolua_ubox is the fallback.
    luaL_getmetatable(L, "Object");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1)) return true;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}
}  // namespace

void LuaObjects::registerType(const std::type_info& type, const char* luaName) {
    typeNames()[std::type_index(type)] = luaName;
}

const char* LuaObjects::luaTypeName(const Object* object) {
    // Matches the exact dynamic type only: an unregistered subclass of a registered class gives
    // null, and push then uses the static type.
    auto it = typeNames().find(std::type_index(typeid(*object)));
    return it == typeNames().end() ? nullptr : it->second;
}

void LuaObjects::push(lua_State* L, Object* object, const char* typeName) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // The dynamic type's class may belong to a module this state never opened.
    const char* name = luaTypeName(object);
    if (!name || !hasMetatable(L, name)) name = typeName;
    if (!hasMetatable(L, name)) {
        lua_pushnil(L);
        return;
    }
    tolua_pushusertype(L, object, name);
    object->setScriptReference(1);
}

void LuaObjects::forget(lua_State* L, Object* object) {
    if (!pushObjectUbox(L)) return;
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    // The userdata block holds a pointer to the object; clearing it is what isNull later sees in
    // values that scripts still hold.
    if (lua_isuserdata(L, -1)) *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool LuaObjects::isNull(lua_State* L, int index) {
    if (lua_isnil(L, index)) return true;
    // Light userdata is a bare pointer with no block to read, so it counts as not null.
    if (!lua_isuserdata(L, index) || lua_islightuserdata(L, index)) return false;
    return *static_cast<void**>(lua_touserdata(L, index)) == nullptr;
}

void LuaObjects::keepObjectIdentity(lua_State* L) {
    if (!pushObjectUbox(L)) return;
    // Without a metatable the table has no weak mode, so the collector cannot drop its entries.
    lua_pushnil(L);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void LuaObjects::makeValueTypesCollectable(lua_State* L, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        luaL_getmetatable(L, names[i]);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) {
                lua_newtable(L);
                // Weak values let an entry go once nothing else refers to its userdata.
                lua_pushstring(L, "v");
                lua_setfield(L, -2, "__mode");
                lua_setmetatable(L, -2);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

}  // namespace engine
