#pragma once

#include <string>

struct lua_State;

namespace engine {

// The engine's plain module loader (package.loaders entry 2): a module name becomes a file read through
// FileUtils, so the host's file overlay applies to scripts too.
class LuaModuleLoader {
public:
    // The file a module name is read from: the name cut before its last ".lua", dots made folders, ".lua"
    // appended. A name that already contains "/" is a path and keeps its dots (folders such as ".local").
    static std::string fileForModule(const std::string& name);
    // The lua_CFunction: a compiled chunk, or a "no file" message for require's error so the next loader tries.
    static int load(lua_State* L);
};

}  // namespace engine
