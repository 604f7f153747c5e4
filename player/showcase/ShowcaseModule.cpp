// Opens the showcase module in every Lua state the player's host makes, after the engine's bindings.
#include "engine/script/LuaEngine.h"

int tolua_showcase_open(lua_State* L);

namespace {
const bool registered = (engine::LuaEngine::addModuleOpener(tolua_showcase_open), true);
}
