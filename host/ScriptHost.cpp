#include "host/ScriptHost.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaTextChunks.h"
#include "host/binding/TovaModule.h"
#include "host/platform/CryptUtil.h"
#include "host/platform/GamePlatform.h"

extern "C" int luaopen_cjson(lua_State* L);

namespace {
// Lua's require looks in package.preload first, so the opener runs only when a script first asks
// for "cjson".
void preloadExtensions(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_cjson);
    lua_setfield(L, -2, "cjson");
    // lua_setfield has already popped the function; the two values left are package and its
    // preload table.
    lua_pop(L, 2);
}
}  // namespace

bool ScriptHost::installScriptDecoder() {
    engine::FileUtils& files = engine::FileUtils::shared();
    // in the assets root itself, never through the data-directory overlay: a downloaded file must not make a
    // packed game take plain scripts
    const bool packed = engine::FileUtils::readWholeFile(files.getAssetsRoot() + kPackedMarker, "rb").has_value();
    engine::LuaTextChunks::setFileDecoder(packed ? &CryptUtil::decryptData : nullptr);
    if (packed) engine::log("packed game: scripts are decrypted with the data-file key");
    return packed;
}

engine::LuaEngine* ScriptHost::createEngine() {
    installScriptDecoder();
    // The opener list outlives the state (tests make several), so the module is registered once per process.
    static const bool registered = (engine::LuaEngine::addModuleOpener(tolua_tova_open), true);
    (void)registered;
    engine::LuaEngine* lua = engine::LuaEngine::defaultEngine();
    preloadExtensions(lua->getLuaState());
    engine::ScriptEngineManager::setCurrent(lua);
    return lua;
}

std::string ScriptHost::runEntryScript(engine::LuaEngine& lua) {
    // Resolved before the search paths are added, so those additions do not affect which
    // "Home.lua" runs.
    const std::string homePath = engine::FileUtils::shared().fullPathForFilename("Home.lua");
    const std::string dataPath = GamePlatform::getDataPath();
    lua.addSearchPath(directoryOf(dataPath));
    lua.addSearchPath(directoryOf(homePath));
    lua.executeScriptFile(homePath);
    return homePath;
}

std::string ScriptHost::directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/data/app/" gives "/data/app" and "scripts/Home.lua" gives "scripts", while "/Home.lua"
    // gives an empty string.
    return slash == std::string::npos ? path : path.substr(0, slash);
}
