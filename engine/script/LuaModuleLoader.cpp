#include "engine/script/LuaModuleLoader.h"

#include <algorithm>
#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/script/LuaTextChunks.h"

namespace engine {

// Both "ui.Home" and "ui.Home.lua" give "ui/Home.lua", while "./a.b/c" keeps its dots and gives
// "./a.b/c.lua".
std::string LuaModuleLoader::fileForModule(const std::string& name) {
    std::string file = name;
    size_t suffix = file.rfind(".lua");
    if (suffix != std::string::npos) file.erase(suffix);
    if (file.find('/') == std::string::npos) std::replace(file.begin(), file.end(), '.', '/');
    return file + ".lua";
}

int LuaModuleLoader::load(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    std::string path = fileForModule(name);
    FileUtils& files = FileUtils::shared();
    std::optional<std::string> data = files.getFileData(path, "rb");
    if (!data) {
        // no log line: the next loader may find it, and require's own error names every place looked in
        lua_pushfstring(L, "\n\tno file '%s' through FileUtils", path.c_str());
        return 1;
    }
    // A file of the data directory may stand in for the packaged one: then messages name that file.
    const std::string read = files.pathForRead(path);
    const std::string source = read == files.fullPathForFilename(path) ? path : read;
    const std::string chunkName = "@" + source;
    if (LuaTextChunks::loadFile(L, *data, chunkName.c_str()) != 0) {
        return luaL_error(L, "error loading module %s from file %s :\n\t%s", name, source.c_str(),
                          lua_tostring(L, -1));
    }
    return 1;
}

}  // namespace engine
