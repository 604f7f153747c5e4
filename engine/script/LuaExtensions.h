#pragma once

struct lua_State;

namespace engine {

// Bindings tolua++ cannot generate from a declaration: creators taking any number of actions
// (Sequence:create, Spawn:create, Menu:create), Node:getChildren, which hands the children over as an Array, and
// struct fields of struct type (Rect.origin, Rect.size...) whose values keep their owner alive.
class LuaExtensions {
public:
    static void open(lua_State* L);
};

}  // namespace engine
