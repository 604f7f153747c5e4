#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/script/LuaModuleLoader.h"
#include "script/LuaFixture.h"

extern "C" {
#include <lauxlib.h>
}

namespace fs = std::filesystem;

namespace {
// A scratch folder of script files, found through FileUtils' search paths (not through package.path).
class ScriptFiles {
public:
    ScriptFiles() {
        root = fs::temp_directory_path() / ("tova-lua-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root);
        engine::FileUtils::shared().addSearchPath(root.string());
    }
    ~ScriptFiles() {
        engine::FileUtils::setShared(nullptr);
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }
    fs::path root;
    static inline int counter = 0;
};
}  // namespace

TEST_F(LuaTest, ErrorsInsideEventsAreLoggedWithTracebackAndTheNextFrameRuns) {
    run(R"(
        ticks = 0
        local function explode() error("boom in handler") end
        Director:getInstance():getScheduler():scheduleScriptFunc(function(dt)
            ticks = ticks + 1
            explode()
        end, 0, false)
        local scene = Scene:create()
        Director:getInstance():runWithScene(scene)
        local node = Node:create()
        scene:addChild(node)
        node:runAction(CallFunc:create(function() error("boom in action") end))
    )");
    frames(3);
    EXPECT_EQ(eval("ticks"), "3");
    EXPECT_TRUE(logged("boom in handler"));
    EXPECT_TRUE(logged("boom in action"));
    EXPECT_TRUE(logged("stack traceback:"));
    EXPECT_TRUE(logged("in function 'explode'") || logged("explode"));
    EXPECT_GE(director()->getTotalFrames(), 3u);

    // a failing string or a syntax error reports and returns 0, the state stays usable
    EXPECT_EQ(lua->executeString("error('direct')"), 0);
    EXPECT_EQ(lua->executeString("this is not lua"), 0);
    EXPECT_EQ(lua->executeString("return 7"), 7);
}

// A C function in the traceback is named as scripts call it, or left out: never a bare address. Here the entry
// script runs through `require` (named) and fails inside a coroutine wrapper (a C closure no table holds).
TEST_F(LuaTest, TracebacksNameTheirCFramesOrLeaveThemOut) {
    ScriptFiles files;
    files.write("Broken.lua", "local run = coroutine.wrap(function() error('deep down') end)\n"
                              "local function outer() ({run})[1]() end\n"
                              "outer()\n");
    lua->executeScriptFile((files.root / "Broken.lua").string());
    auto line = std::find_if(logLines.begin(), logLines.end(),
                             [](const std::string& l) { return l.find("deep down") != std::string::npos; });
    ASSERT_NE(line, logLines.end());
    EXPECT_NE(line->find("stack traceback:"), std::string::npos) << *line;
    EXPECT_NE(line->find("in function 'outer'"), std::string::npos) << *line;
    EXPECT_NE(line->find("[C]: in function 'require'"), std::string::npos) << *line;
    EXPECT_EQ(line->find("]: at 0x"), std::string::npos) << *line;
    EXPECT_EQ(lua_gettop(lua->getLuaState()), 0);
    EXPECT_EQ(lua->executeString("return 3"), 3);  // the walk left the state as it was
}

// A picture, a font file or a sound the game does not have is told once per name, with the script line that
// asked for it first; the same request outside any script names no line.
TEST_F(LuaTest, MissingFilesAreLoggedOnceWithTheScriptLineThatAsked) {
    ScriptFiles files;
    files.write("Asks.lua", "for i = 1, 2 do\n"
                            "  Sprite:create('no-such-picture.png')\n"
                            "  Label:create('x', 'no-such-font.ttf', 20)\n"
                            "  AudioEngine:shared():playEffect('no-such-sound.wav')\n"
                            "end\n");
    lua->executeScriptFile((files.root / "Asks.lua").string());
    struct Case {
        const char* name;
        const char* line;
    };
    for (const Case c : {Case{"image no-such-picture.png", "Asks.lua:2)"}, Case{"font no-such-font.ttf", "Asks.lua:3)"},
                         Case{"sound no-such-sound.wav", "Asks.lua:4)"}}) {
        const auto told = std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) {
            return l.find(std::string("cannot load ") + c.name) != std::string::npos;
        });
        EXPECT_EQ(told, 1) << c.name;
        EXPECT_TRUE(logged(std::string("cannot load ") + c.name + " (from ")) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
    engine::TextureCache::shared()->addImage("no-such-picture-either.png");
    EXPECT_TRUE(logged("cannot load image no-such-picture-either.png") &&
                !logged("no-such-picture-either.png (from"));
}

TEST_F(LuaTest, RequireReadsDottedNamesAsFoldersThroughFileUtils) {
    ScriptFiles files;
    files.write("a/b.lua", "loads = (loads or 0) + 1\nreturn { name = 'a.b' }");
    run(R"(
        local m = require("a.b")
        local again = require("a.b")
        sameModule = rawequal(m, again)
        moduleName = m.name
    )");
    EXPECT_EQ(eval("moduleName"), "a.b");
    EXPECT_EQ(eval("loads"), "1");
    EXPECT_EQ(eval("sameModule"), "true");
}

TEST_F(LuaTest, LoaderFailuresUseTheirTexts) {
    ScriptFiles files;
    files.write("bad.lua", "local = 1");
    lua->executeString("require('missing.mod')");
    // one error that says where it looked, and nothing logged before it
    EXPECT_TRUE(logged("module 'missing.mod' not found"));
    EXPECT_TRUE(logged("no file 'missing/mod.lua' through FileUtils"));
    EXPECT_FALSE(logged("can not get file data"));
    lua->executeString("require('bad')");
    EXPECT_TRUE(logged("error loading module bad from file bad.lua :\n\t"));
}

// LuaJIT runs precompiled chunks unverified: every way a script or the host compiles code refuses them, and the
// file readers among them take regular files only.
TEST_F(LuaTest, EveryLoaderTakesSourceTextOnly) {
    ScriptFiles files;
    run("compiled = string.dump(function() return 42 end)");
    lua_State* L = lua->getLuaState();
    lua_getglobal(L, "compiled");
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    const std::string compiled(bytes, size);
    lua_pop(L, 1);
    files.write("compiled.lua", compiled);
    files.write("source.lua", "return 42");
    run("package.path = '" + files.root.string() + "/?.lua'");
    ASSERT_EQ(::mkfifo((files.root / "pipe.lua").c_str(), 0600), 0);

    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"select(2, load(compiled))", "attempt to load chunk with wrong mode"},
        {"select(2, loadstring(compiled))", "attempt to load chunk with wrong mode"},
        {"select(2, load(compiled, 'x', 'b'))", "attempt to load chunk with wrong mode"},
        {"loadstring('return 6 * 7')()", "42"},
        {"select(2, loadfile((package.path:gsub('?', 'compiled'))))", "attempt to load chunk with wrong mode"},
        {"select(2, pcall(dofile, (package.path:gsub('?', 'compiled'))))", "attempt to load chunk with wrong mode"},
        {"dofile((package.path:gsub('?', 'source')))", "42"},
        {"select(2, pcall(require, 'compiled'))", "attempt to load chunk with wrong mode"},
        {"select(2, loadfile((package.path:gsub('?', 'pipe'))))", "cannot read"},  // and does not wait
    };
    for (const Case& c : cases) EXPECT_NE(eval(c.code).find(c.expected), std::string::npos) << c.code << ": " << eval(c.code);
    lua->executeString(compiled);
    EXPECT_TRUE(logged("[LUA ERROR] attempt to load chunk with wrong mode"));
}

TEST_F(LuaTest, ModuleFileNames) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"a.b", "a/b.lua"},
        {"Home.lua", "Home.lua"},
        {"game.scenes.map", "game/scenes/map.lua"},
        {"game.lua.x.lua", "game/lua/x.lua"},
        // a path keeps the dots of its folders
        {"/home/me/.local/share/com.vantu.zorbi/Home.lua", "/home/me/.local/share/com.vantu.zorbi/Home.lua"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::LuaModuleLoader::fileForModule(c.name), c.file) << c.name;
}

TEST_F(LuaTest, ExecuteScriptFileRequiresItsPathOnce) {
    ScriptFiles files;
    files.write("dir.with.dots/Home.lua", "homeRuns = (homeRuns or 0) + 1");
    std::string path = (files.root / "dir.with.dots/Home.lua").string();
    lua->executeScriptFile(path);
    lua->executeScriptFile(path);
    EXPECT_EQ(eval("homeRuns"), "1");
}

TEST_F(LuaTest, SearchPathsAndLoadersAreAppended) {
    // only the folders added: neither the working directory nor the machine's Lua folders
    EXPECT_EQ(eval("package.path"), "");
    EXPECT_EQ(eval("package.cpath"), "");
    lua->addSearchPath("/data/dir");
    lua->addSearchPath("/game");
    EXPECT_EQ(eval("package.path"), "/data/dir/?.lua;/game/?.lua");

    int loaders = std::stoi(eval("#package.loaders"));
    lua->addLuaLoader([](lua_State* L) -> int {
        lua_pushstring(L, "\n\tcustom loader");
        return 1;
    });
    EXPECT_EQ(eval("#package.loaders"), std::to_string(loaders + 1));
}

TEST_F(LuaTest, HandlerTableGivesIdsAndForgetsRemovedOnes) {
    lua_State* L = lua->getLuaState();
    luaL_dostring(L, "calls = 0; return function(a) calls = calls + a; return 5 end");
    int id = engine::LuaEngine::registerHandler(L, -1);
    lua_pushnumber(L, 1);
    int other = engine::LuaEngine::registerHandler(L, -1);  // not a function
    lua_settop(L, 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(other, 0);

    lua_pushnumber(L, 2);
    EXPECT_EQ(lua->executeHandler(id, 1), 5);
    lua->removeScriptHandler(id);
    lua_pushnumber(L, 2);
    EXPECT_EQ(lua->executeHandler(id, 1), 0);
    EXPECT_EQ(eval("calls"), "2");
    EXPECT_EQ(lua_gettop(L), 0);
}

namespace {
bool g_openerSawEngine = false;
bool g_openerSawSupport = true;
int recordingOpener(lua_State* L) {
    lua_getglobal(L, "Node");
    g_openerSawEngine = lua_istable(L, -1);
    luaL_dostring(L, "return tolua.isnull ~= nil");
    g_openerSawSupport = lua_toboolean(L, -1);
    return 0;
}
}  // namespace

TEST_F(LuaTest, StateOpensEngineBindingsThenHostModulesThenSupportAndPrint) {
    engine::LuaEngine::destroyDefault();
    engine::LuaEngine::addModuleOpener(recordingOpener);
    lua = engine::LuaEngine::defaultEngine();
    engine::ScriptEngineManager::setCurrent(lua);
    EXPECT_TRUE(g_openerSawEngine);
    EXPECT_FALSE(g_openerSawSupport);

    run("print('hello', 1, nil, true)");
    EXPECT_TRUE(logged("hello\t1\tnil\ttrue"));
    EXPECT_EQ(eval("package.loaders[1] ~= nil and package.loaders[2] ~= nil"), "true");
    EXPECT_EQ(eval("type(cjson)"), "nil");  // cjson is the host's to preload
}

TEST_F(LuaTest, UnschedulingAScriptFunctionLetsItGo) {
    run(R"(
        probe = setmetatable({}, {__mode = "v"})
        ticks = 0
        local tick = function() ticks = ticks + 1 end
        probe[1] = tick
        entry = Director:getInstance():getScheduler():scheduleScriptFunc(tick, 0, false)
    )");
    frames(3);
    run("Director:getInstance():getScheduler():unscheduleScriptEntry(entry); collectgarbage(); collectgarbage()");
    frames(3);
    EXPECT_EQ(eval("ticks"), "3");
    EXPECT_EQ(eval("probe[1] == nil"), "true");  // the handler table no longer holds it
}

// A script that never returns (a plain loop; __tostring calling tostring on itself, which LuaJIT runs as an
// endless tail call; a loop that catches the error; a loop around a call back into the host that calls a script)
// is stopped from another thread with an error and its traceback; the engine goes on.
TEST_F(LuaTest, AnInterruptibleStateStopsAnEndlessScriptFromAnotherThread) {
    engine::LuaEngine::destroyDefault();
    engine::LuaEngine::setInterruptible(true);
    lua = engine::LuaEngine::defaultEngine();
    engine::ScriptEngineManager::setCurrent(lua);
    engine::LuaEngine::setInterruptible(false);

    run(R"(
        tapped = MenuItem:create()
        tapped:retain()
        tapped:registerScriptTapHandler(function() end)
    )");
    for (const char* endless : {"while true do end",
                                "local t = setmetatable({}, {__tostring = function(t) return tostring(t) end})\n"
                                "return tostring(t)",
                                "while true do pcall(function() while true do end end) end",
                                "while true do tapped:activate() end"}) {
        logLines.clear();
        std::thread watcher([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            engine::LuaEngine::interruptScript("stopped by the test");
        });
        lua->executeString(endless);
        watcher.join();
        EXPECT_TRUE(lua->lastCallStopped()) << endless;
        ASSERT_FALSE(logLines.empty()) << endless;
        EXPECT_NE(logLines.back().find("[LUA ERROR]"), std::string::npos) << logLines.back();
        EXPECT_NE(logLines.back().find("stopped by the test"), std::string::npos) << logLines.back();
        EXPECT_NE(logLines.back().find("stack traceback"), std::string::npos) << logLines.back();
        EXPECT_EQ(lua->executeString("return 7"), 7);
        EXPECT_FALSE(lua->lastCallStopped());
    }
    run("tapped:release()");
    // a request withdrawn before it fires leaves the next script alone
    engine::LuaEngine::interruptScript("never seen");
    engine::LuaEngine::cancelInterrupt();
    EXPECT_EQ(lua->executeString("local n = 0 for i = 1, 100000 do n = n + i end return n % 1000"), 0);
    EXPECT_FALSE(logged("never seen"));

    // A scheduled function that is stopped would hang every frame after: it is unscheduled, and the others run on.
    run(R"(
        spins, ticks = 0, 0
        local scheduler = Director:getInstance():getScheduler()
        scheduler:scheduleScriptFunc(function() spins = spins + 1 while true do end end, 0, false)
        scheduler:scheduleScriptFunc(function() ticks = ticks + 1 end, 0, false)
    )");
    std::thread watcher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine::LuaEngine::interruptScript("stopped by the test");
    });
    frames(3);
    watcher.join();
    EXPECT_EQ(eval("spins"), "1");
    EXPECT_EQ(eval("ticks"), "3");
    EXPECT_TRUE(logged("did not return and is unscheduled"));
}

TEST_F(LuaTest, ABooleanEventReachesItsHandlerAsABoolean) {
    lua_State* L = lua->getLuaState();
    luaL_dostring(L, "return function(answer) seen = type(answer) .. ' ' .. tostring(answer) end");
    int id = engine::LuaEngine::registerHandler(L, -1);
    lua_settop(L, 0);
    lua->executeBooleanEvent(id, true);
    EXPECT_EQ(eval("seen"), "boolean true");
    EXPECT_EQ(lua->executeBooleanEvent(0, true), 0);  // no handler
    EXPECT_EQ(lua_gettop(L), 0);
}
