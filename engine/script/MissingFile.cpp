/*
 * Logs a failed file request once per name, adding the script location when the current engine
 * reports one.
 */
#include "engine/script/MissingFile.h"

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"

namespace engine {

void logMissingFile(std::set<std::string>& reported, const char* what, const std::string& name) {
    // The name alone is the key, so a second request under another kind stays silent too.
    if (!reported.insert(name).second) return;
    ScriptEngine* script = ScriptEngineManager::current();
    const std::string caller = script ? script->scriptLocation() : std::string();
    if (caller.empty())
        log("cannot load %s %s", what, name.c_str());
    else
        log("cannot load %s %s (from %s)", what, name.c_str(), caller.c_str());
}

}  // namespace engine
