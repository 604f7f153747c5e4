#include "engine/script/LuaExtensions.h"

#include <lua.hpp>

#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/base/Array.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/script/LuaObjects.h"
#include "engine/script/ToluaSupport.h"

namespace engine {
namespace {
// Reads arguments 2.. as finite-time actions, after the class table in argument 1. Raises tolua's argument
// error (and never returns) when one is something else.
std::vector<FiniteTimeAction*> actionArguments(lua_State* L, const char* className, const char* function) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, className, 0, &err)) tolua_error(L, function, &err);
    int top = lua_gettop(L);
    if (top < 2) {
        tolua_isusertype(L, 2, "FiniteTimeAction", 0, &err);
        tolua_error(L, function, &err);
    }
    std::vector<FiniteTimeAction*> actions;
    for (int i = 2; i <= top; ++i) {
        if (!tolua_isusertype(L, i, "FiniteTimeAction", 0, &err)) tolua_error(L, function, &err);
        auto* action = static_cast<FiniteTimeAction*>(tolua_tousertype(L, i, nullptr));
        if (!action) luaL_error(L, "invalid action (argument %d) in function 'create'", i);
        actions.push_back(action);
    }
    return actions;
}

// Lua: Sequence:create(FiniteTimeAction action, ...) -> Sequence: The actions one after another (one or more).
int sequenceCreate(lua_State* L) {
    std::vector<FiniteTimeAction*> actions = actionArguments(L, "Sequence", "#ferror in function 'create'.");
    LuaObjects::push(L, Sequence::createWithVector(actions), "Sequence");
    return 1;
}

// Lua: Spawn:create(FiniteTimeAction action, ...) -> Spawn: The actions all at once (one or more).
int spawnCreate(lua_State* L) {
    std::vector<FiniteTimeAction*> actions = actionArguments(L, "Spawn", "#ferror in function 'create'.");
    LuaObjects::push(L, Spawn::createWithVector(actions), "Spawn");
    return 1;
}

// Lua: Menu:create(MenuItem item, ...) -> Menu: A menu of the given items (none is fine), at the design area's centre.
int menuCreate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "Menu", 0, &err)) tolua_error(L, "#ferror in function 'create'.", &err);
    std::vector<MenuItem*> items;
    for (int i = 2; i <= lua_gettop(L); ++i) {
        if (!tolua_isusertype(L, i, "MenuItem", 0, &err)) tolua_error(L, "#ferror in function 'create'.", &err);
        auto* item = static_cast<MenuItem*>(tolua_tousertype(L, i, nullptr));
        if (!item) luaL_error(L, "invalid item (argument %d) in function 'create'", i);
        items.push_back(item);
    }
    Menu* menu = createAutoreleased<Menu>(items);
    LuaObjects::push(L, menu, "Menu");
    return 1;
}

// Lua: Node:getChildren() -> Array: The children in drawing order, as a new array.
int nodeGetChildren(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "Node", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getChildren'.", &err);
    }
    auto* node = static_cast<Node*>(tolua_tousertype(L, 1, nullptr));
    if (!node) tolua_error(L, "invalid 'self' in function 'getChildren'", nullptr);
    Array* children = Array::createWithCapacity(node->getChildrenCount());
    for (Node* child : node->getChildren()) children->addObject(child);
    LuaObjects::push(L, children, "Array");
    return 1;
}

// Lua: DrawNode:drawPolygon(table points, Color4B color, boolean filled = true, number lineWidth = 1): A closed polygon
// through a list of three or more Points, convex or not, filled or outlined: d:drawPolygon({Point(0, 0), Point(80, 0),
// Point(40, 60)}, Color4B(0, 200, 0, 255)).
int drawNodeDrawPolygon(lua_State* L) {
    tolua_Error err;
    const char* function = "#ferror in function 'drawPolygon'.";
    if (!tolua_isusertype(L, 1, "DrawNode", 0, &err) || !tolua_istable(L, 2, 0, &err) ||
        !tova_isvalue(L, 3, "const Color4B", 0, &err) || !tolua_isboolean(L, 4, 1, &err) ||
        !tolua_isnumber(L, 5, 1, &err) || !tolua_isnoobj(L, 6, &err)) {
        tolua_error(L, function, &err);
    }
    auto* node = static_cast<DrawNode*>(tolua_tousertype(L, 1, nullptr));
    if (!node) tolua_error(L, "invalid 'self' in function 'drawPolygon'", nullptr);
    std::vector<Point> points;
    const size_t count = lua_objlen(L, 2);
    points.reserve(count);
    for (size_t i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i));
        const int at = lua_gettop(L);  // the type checks take absolute indices
        if (!tova_isvalue(L, at, "const Point", 0, &err)) {
            return luaL_error(L,
                              "error in function 'drawPolygon'.\n     point %d of argument #2 is '%s'; 'Point' "
                              "expected.",
                              static_cast<int>(i), luaL_typename(L, -1));
        }
        points.push_back(*static_cast<const Point*>(tolua_tousertype(L, at, nullptr)));
        lua_pop(L, 1);
    }
    const Color4B color = *static_cast<const Color4B*>(tolua_tousertype(L, 3, nullptr));
    const bool filled = lua_isnoneornil(L, 4) ? true : lua_toboolean(L, 4) != 0;
    const float lineWidth = static_cast<float>(luaL_optnumber(L, 5, 1));
    node->drawPolygon(points, color, filled, lineWidth);
    return 0;
}

// The key under which a field's value keeps its owner; a light userdata so scripts cannot reach it by name.
const char kOwnerKey = 0;

// Wraps a generated field getter (upvalue 1) of a struct field that is itself a struct (Rect.origin): tolua
// hands out a pointer into the owner, so the value keeps the owner alive through its peer table.
int ownedFieldGetter(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1)) return 1;
    lua_getfenv(L, -1);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {  // no peer yet
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfenv(L, -3);
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}

void keepOwnerOfField(lua_State* L, const char* className, const char* field) {
    luaL_getmetatable(L, className);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, ".get");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, field);
            if (lua_isfunction(L, -1)) {
                lua_pushcclosure(L, ownedFieldGetter, 1);
                lua_setfield(L, -2, field);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void setClassFunction(lua_State* L, const char* className, const char* name, lua_CFunction function) {
    luaL_getmetatable(L, className);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        lua_pushcfunction(L, function);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}
}  // namespace

void LuaExtensions::open(lua_State* L) {
    setClassFunction(L, "Sequence", "create", sequenceCreate);
    setClassFunction(L, "Spawn", "create", spawnCreate);
    setClassFunction(L, "Menu", "create", menuCreate);
    setClassFunction(L, "Node", "getChildren", nodeGetChildren);
    setClassFunction(L, "DrawNode", "drawPolygon", drawNodeDrawPolygon);
    keepOwnerOfField(L, "Rect", "origin");
    keepOwnerOfField(L, "Rect", "size");
    keepOwnerOfField(L, "BezierConfig", "controlPoint1");
    keepOwnerOfField(L, "BezierConfig", "controlPoint2");
    keepOwnerOfField(L, "BezierConfig", "endPosition");
}

}  // namespace engine
