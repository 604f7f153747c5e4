/*
 * Compiles Lua source in text mode only and routes the standard loading functions through that
 * rule. Content read from files passes through loadFile, which applies the decoder when one is set
 * and then hands the result to load; strings given to the Lua functions load and loadstring skip
 * the decoder and only have their mode forced. The decoder is one process-wide pointer shared by
 * all Lua states, so it affects only files loaded after it is set. The standard libraries must be
 * open before restrictStandardLoaders runs, because it reads the existing globals and
 * package.loaders.
 */
#include "engine/script/LuaTextChunks.h"

#include <lua.hpp>

#include <string>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {
constexpr char kTextOnly[] = "t";
LuaTextChunks::FileDecoder g_decoder = nullptr;

// load and loadstring: the original function with the mode argument forced to text.
int textLoad(lua_State* L) {
    // Fixes the argument count so that index 3 exists to be replaced: load(s) becomes s, nil, "t",
    // nil.
    lua_settop(L, 4);
    lua_pushstring(L, kTextOnly);
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 4, LUA_MULTRET);
    // The call consumed the function and its arguments, so whatever remains on the stack is a
    // result.
    return lua_gettop(L);
}

// Pushes the compiled file or nil and a message; returns whether it compiled.
bool loadTextFile(lua_State* L, const char* path) {
    std::optional<std::string> data = FileUtils::readWholeFile(path, "rb");
    if (!data) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot read %s", path);
        return false;
    }
    std::string chunkName = std::string("@") + path;
    if (LuaTextChunks::loadFile(L, *data, chunkName.c_str()) != 0) {
        // The compile message is already on top; nil goes beneath it to give the same nil, message
        // order as a failed read.
        lua_pushnil(L);
        lua_insert(L, -2);
        return false;
    }
    return true;
}

int textLoadfile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    return loadTextFile(L, path) ? 1 : 2;
}

int textDofile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    // Leaves only the path below the chunk's results, so a chunk returning two values ends with a
    // top of 3 and 2 is returned.
    lua_settop(L, 1);
    if (!loadTextFile(L, path)) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The package path searcher: every template of package.path with "?" replaced by the name (dots become "/").
int textPathSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    std::string file = name;
    for (char& c : file)
        if (c == '.') c = '/';
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    std::string templates = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);
    std::string tried;
    size_t start = 0;
    // With "a/?.lua;b/?.lua" (15 characters) start goes 0, 8, 16 and the loop ends; empty
    // templates are skipped.
    while (start <= templates.size()) {
        size_t end = templates.find(';', start);
        if (end == std::string::npos) end = templates.size();
        std::string path = templates.substr(start, end - start);
        start = end + 1;
        if (path.empty()) continue;
        for (size_t mark; (mark = path.find('?')) != std::string::npos;) path.replace(mark, 1, file);
        std::optional<std::string> data = FileUtils::readWholeFile(path, "rb");
        if (!data) {
            tried += "\n\tno file '" + path + "'";
            continue;
        }
        std::string chunkName = "@" + path;
        // A file that exists but does not compile ends the search with an error instead of falling
        // through to the next template.
        if (LuaTextChunks::loadFile(L, *data, chunkName.c_str()) != 0) {
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, path.c_str(),
                              lua_tostring(L, -1));
        }
        return 1;
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 1;
}

void replaceGlobal(lua_State* L, const char* name, lua_CFunction function, bool keepOriginal) {
    if (keepOriginal) {
        lua_getglobal(L, name);
        lua_pushcclosure(L, function, 1);
    } else {
        lua_pushcfunction(L, function);
    }
    lua_setglobal(L, name);
}
}  // namespace

int LuaTextChunks::load(lua_State* L, const char* data, size_t size, const char* chunkName) {
    return luaL_loadbufferx(L, data, size, chunkName, kTextOnly);
}

void LuaTextChunks::setFileDecoder(FileDecoder decoder) {
    g_decoder = decoder;
}

LuaTextChunks::FileDecoder LuaTextChunks::fileDecoder() {
    return g_decoder;
}

int LuaTextChunks::loadFile(lua_State* L, const std::string& data, const char* chunkName) {
    if (!g_decoder) return load(L, data.data(), data.size(), chunkName);
    const std::optional<std::string> source = g_decoder(data);
    if (!source) {
        lua_pushfstring(L, "%s: not a script of this game (it does not decrypt with the game's key)",
                        chunkName[0] == '@' ? chunkName + 1 : chunkName);
        // Leaves one message on the stack, as a failed load does, so callers handle both alike.
        return LUA_ERRSYNTAX;
    }
    return load(L, source->data(), source->size(), chunkName);
}

void LuaTextChunks::restrictStandardLoaders(lua_State* L) {
    replaceGlobal(L, "load", textLoad, true);
    replaceGlobal(L, "loadstring", textLoad, true);
    replaceGlobal(L, "loadfile", textLoadfile, false);
    replaceGlobal(L, "dofile", textDofile, false);
    // Lua's own searcher for package.path is the entry after the preload searcher.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushcfunction(L, textPathSearcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

}  // namespace engine
