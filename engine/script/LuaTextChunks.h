#pragma once
#include <cstddef>
#include <optional>
#include <string>

struct lua_State;

namespace engine {

// LuaJIT runs precompiled chunks without verifying them: a damaged or hostile one (the data directory receives
// downloaded files) can crash the process or worse. Every way into the compiler that the engine and the host
// offer therefore takes source text only.
class LuaTextChunks {
public:
    // luaL_loadbuffer for source text: a precompiled chunk fails to load with a message, like a syntax error.
    static int load(lua_State* L, const char* data, size_t size, const char* chunkName);
    // What a script file holds once read, before it reaches the compiler: a packed game ships its scripts
    // encrypted, and the host installs the decryption here (none: files are source as they stand). The result is
    // the source, or none when the file is not one of the game's scripts.
    using FileDecoder = std::optional<std::string> (*)(const std::string& fileData);
    static void setFileDecoder(FileDecoder decoder);
    static FileDecoder fileDecoder();
    // load() for the content of a script file, through the decoder; a file the decoder refuses fails to load
    // with a message naming it, like a syntax error.
    static int loadFile(lua_State* L, const std::string& data, const char* chunkName);
    // Replaces load, loadstring, loadfile, dofile and the package path searcher with text-only versions; the
    // file readers among them take regular files only, through FileUtils::readWholeFile.
    static void restrictStandardLoaders(lua_State* L);
};

}  // namespace engine
