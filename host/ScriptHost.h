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

    // The file tova-pack writes into a packed game's assets: its scripts are encrypted under the data-file key.
    static constexpr char kPackedMarker[] = "tova-packed.json";
    // Whether the packaged assets (never the data directory, which downloads reach) hold the marker; then every
    // script file, packaged or in the data directory, is decrypted before it is compiled, and one that does not
    // decrypt is refused. Called by createEngine, so a reload sees the assets as they are.
    static bool installScriptDecoder();

    // The directory part of path without its last "/"; a path without one is returned whole.
    static std::string directoryOf(const std::string& path);
};
