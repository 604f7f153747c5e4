#pragma once
#include <string>

namespace engine {
class LuaEngine;
}

// Brings up the Lua side of the host: the script engine with the module `tova`, the extensions the scripts
// require, and the entry script "Home.lua".
class ScriptHost {
public:
    // The engine's default Lua engine, created with the module `tova` opened after the engine's own bindings,
    // with "cjson" in package.preload, made the current script engine.
    static engine::LuaEngine* createEngine();
    // Adds the data directory and the directory of "Home.lua" to the script search path, in that order, and runs
    // "Home.lua" (the data directory's copy when there is one). Returns the resolved path that was run.
    static std::string runEntryScript(engine::LuaEngine& lua);

    // The directory part of path without its last "/"; a path without one is returned whole.
    static std::string directoryOf(const std::string& path);
};
