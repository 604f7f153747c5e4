#include <lua.hpp>

#include <string>
#include <vector>

#include "TempFolders.h"
#include "engine/base/Log.h"
#include "host/AesLoader.h"
#include "host/platform/CryptUtil.h"
#include "resources/ResourceMgr.h"

namespace {

// A bare Lua state with aes_loader in package.loaders right after the preload searcher, and the log captured.
class CryptLoader : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_getglobal(L, "table");
        lua_getfield(L, -1, "insert");
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaders");
        lua_remove(L, -2);
        lua_pushinteger(L, 2);
        lua_pushcfunction(L, aes_loader);
        lua_call(L, 3, 0);
        lua_pop(L, 1);
        ::setenv("LUA_PATH", "", 1);
    }
    void TearDown() override {
        lua_close(L);
        engine::setLogSink(previousSink);
        TempFolders::TearDown();
    }

    void writeEncrypted(const std::string& name, const std::string& plain) {
        write(dataDir + name, *CryptUtil::encryptData(plain));
    }
    // Runs code; returns "ok: <result>" or "error: <message>".
    std::string run(const std::string& code) {
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + message;
        }
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return "ok: " + result;
    }

    lua_State* L = nullptr;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

TEST_F(CryptLoader, DottedModuleIsTheDataFileOfThatWholeName) {
    writeEncrypted("a.b.lua", "return 'from a.b.lua'");
    write(dataDir + "a/b.lua", "return 'plain folder file'");  // the plain loader's reading of a.b

    EXPECT_EQ(run("return require('a.b')"), "ok: from a.b.lua");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(CryptLoader, CompileErrorNamesModuleAndFile) {
    writeEncrypted("a.b.lua", "return = 1");

    const std::string result = run("return require('a.b')");
    EXPECT_EQ(result.rfind("error: error loading module a.b from file a.b.lua :\n\t", 0), 0u) << result;
}

TEST_F(CryptLoader, MissingOrUndecryptableModuleFallsThroughToNextLoader) {
    write(dataDir + "broken.lua", std::string(40, 'x'));  // not a multiple of the block size after the IV

    for (const std::string name : {"absent", "broken"}) {
        const std::string result = run("return require('" + name + "')");
        // require appends each loader's message; this loader's is the module name, right after the preload one's.
        EXPECT_NE(result.find("not found:\n\tno field package.preload['" + name + "']" + name), std::string::npos)
            << result;
    }
    EXPECT_EQ(logLines,
              (std::vector<std::string>{"can not get file data of absent.lua", "file data of broken.lua does not decrypt"}));
}

// Precompiled chunks are not verified by LuaJIT, so an encrypted one is refused like a syntax error.
TEST_F(CryptLoader, PrecompiledChunkIsRefused) {
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "dump");
    luaL_loadstring(L, "return 'compiled'");
    lua_call(L, 1, 1);
    size_t size = 0;
    const char* dumped = lua_tolstring(L, -1, &size);
    writeEncrypted("compiled.lua", std::string(dumped, size));
    lua_pop(L, 2);

    const std::string result = run("return require('compiled')");
    EXPECT_EQ(result.rfind("error: error loading module compiled from file compiled.lua :\n\t", 0), 0u) << result;
}

TEST_F(CryptLoader, ReadCryptFileOpensExactNameInDataDirectory) {
    writeEncrypted("lvl5", std::string("level\0five", 10));
    writeEncrypted("lvl5.lua", "other");
    write(dataDir + "broken", std::string(40, 'x'));

    EXPECT_EQ(ResourceMgr::readCryptFile("lvl5"), std::string("level\0five", 10));
    EXPECT_EQ(ResourceMgr::readCryptFile("lvl6"), "");
    EXPECT_EQ(ResourceMgr::readCryptFile("broken"), "");
}

}  // namespace
