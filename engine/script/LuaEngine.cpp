#include "engine/script/LuaEngine.h"

#include <lua.hpp>
#include <luajit.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/script/LuaExtensions.h"
#include "engine/script/LuaModuleLoader.h"
#include "engine/script/LuaObjects.h"
#include "engine/script/LuaTextChunks.h"
#include "engine/script/ScriptErrors.h"
#include "engine/script/ToluaSupport.h"

int tolua_engine_open(lua_State* L);  // generated from engine.pkg

namespace engine {
namespace {
const char* const kHandlersKey = "tova_handlers";
int g_nextHandler = 1;  // ids are never reused, even across states

const char* const kValueTypes[] = {"Point",   "Size",    "Rect",         "Color3B",
                                   "Color4B", "Color4F", "BezierConfig", "BlendFunc"};

// The name a script would call the C function by: a global ("require"), else a field of a global table
// ("string.rep", "Sprite.create"); "" when none holds it.
std::string globalNameOf(lua_State* L, lua_CFunction function) {
    std::string found;
    for (int pass = 0; pass < 2 && found.empty(); ++pass) {
        for (lua_pushnil(L); lua_next(L, LUA_GLOBALSINDEX); lua_pop(L, 1)) {
            if (lua_type(L, -2) != LUA_TSTRING) continue;
            if (pass == 0 && lua_tocfunction(L, -1) == function) {
                found = lua_tostring(L, -2);
            } else if (pass == 1 && lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_GLOBALSINDEX)) {
                for (lua_pushnil(L); found.empty() && lua_next(L, -2); lua_pop(L, 1)) {
                    if (lua_type(L, -2) == LUA_TSTRING && lua_tocfunction(L, -1) == function)
                        found = std::string(lua_tostring(L, -4)) + "." + lua_tostring(L, -2);
                }
                if (!found.empty()) lua_pop(L, 1);  // the inner key the walk stopped at
            }
            if (!found.empty()) {
                lua_pop(L, 2);  // the global's key and value: the walk is over
                break;
            }
        }
    }
    return found;
}

// The traceback names a C function only when it was called by a name; others come as "[C]: at 0x7f...", which
// tells a reader nothing. Those get the name a global table has for them, or are left out (LuaJIT's built-ins,
// closures no table holds).
std::string withNamedCFrames(lua_State* L, const std::string& traceback) {
    static const char kUnnamed[] = "]: at 0x";  // "\t[C]: at 0x..." and LuaJIT's "\t[builtin#36]: at 0x..."
    std::string out;
    size_t start = 0;
    while (start < traceback.size()) {
        size_t end = traceback.find('\n', start);
        if (end == std::string::npos) end = traceback.size();
        const std::string line = traceback.substr(start, end - start);
        start = end + 1;
        const size_t unnamed = line.rfind("\t[", 0) == 0 ? line.find(kUnnamed) : std::string::npos;
        if (unnamed != std::string::npos) {
            const auto address = std::strtoull(line.c_str() + unnamed + sizeof kUnnamed - 1, nullptr, 16);
            const std::string name = globalNameOf(L, reinterpret_cast<lua_CFunction>(address));
            if (name.empty()) continue;
            out += (out.empty() ? "" : "\n") + std::string("\t[C]: in function '") + name + "'";
            continue;
        }
        out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

// The message handler of every protected call: the error text followed by the Lua stack.
int traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
        message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, message, 1);
    const std::string text = withNamedCFrames(L, lua_tostring(L, -1));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// print, written to the engine log: arguments converted with tostring and separated by tabs, one line per call.
int logPrint(lua_State* L) {
    int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        if (!text) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    engine::log("%s", lua_tostring(L, -1));
    return 0;
}

// tolua.isnull(value): true when the value is nil or a host object that has been destroyed.
int toluaIsNull(lua_State* L) {
    lua_pushboolean(L, engine::LuaObjects::isNull(L, 1));
    return 1;
}

void openSupport(lua_State* L) {
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, toluaIsNull);
        lua_setfield(L, -2, "isnull");
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, logPrint);
    lua_setglobal(L, "print");
    LuaObjects::keepObjectIdentity(L);
    LuaObjects::makeValueTypesCollectable(L, kValueTypes, static_cast<int>(std::size(kValueTypes)));
}

// Modules come from the folders the host adds and from its loaders, never from the machine's own Lua folders or
// the working directory: the phone has none of those, so a module the desktop finds there would be missing on it.
void clearSearchPaths(lua_State* L) {
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

// package.loaders[2] = loader, the entries from 2 on moving up by one.
void insertLoader(lua_State* L, lua_CFunction loader, bool append) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    int count = static_cast<int>(lua_objlen(L, -1));
    if (append) {
        lua_pushcfunction(L, loader);
        lua_rawseti(L, -2, count + 1);
    } else {
        for (int i = count; i >= 2; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushcfunction(L, loader);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
}

// The interruptible state, the call running in it and the request against it. The watcher's thread sets the
// hook (lua_sethook may be called from anywhere); the hook runs on the main thread at the next instruction. It
// stays set, raising the error again at every instruction, until the outermost call has returned: a script that
// catches the error (pcall in a loop, or a loop around a call back into the host) cannot carry on.
std::atomic<lua_State*> g_interruptibleState{nullptr};
std::atomic<uint64_t> g_runningCall{0};  // 0: none
uint64_t g_lastCall = 0;                 // main thread only
std::atomic<bool> g_interruptPending{false};
std::atomic<uint64_t> g_interruptTarget{0};  // 0: whichever call runs
std::atomic<const char*> g_interruptReason{""};
std::atomic<unsigned> g_interruptsRaised{0};

void interruptHook(lua_State* L, lua_Debug*) {
    const uint64_t target = g_interruptTarget.load();
    if (!g_interruptPending.load() || (target != 0 && target != g_runningCall.load())) {
        // withdrawn meanwhile, or meant for a call that has returned since
        g_interruptPending = false;
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    g_interruptsRaised.fetch_add(1);
    luaL_error(L, "%s", g_interruptReason.load());
}

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "cancelled";
}
}  // namespace

std::vector<int (*)(lua_State*)>& LuaEngine::moduleOpeners() {
    static std::vector<int (*)(lua_State*)> openers;
    return openers;
}

void LuaEngine::addModuleOpener(int (*opener)(lua_State*)) {
    moduleOpeners().push_back(opener);
}

LuaEngine* LuaEngine::defaultEngine() {
    if (!s_default) {
        s_default = new LuaEngine();
        if (!s_default->init()) engine::log("[LUA ERROR] could not create the Lua state");
        if (!ScriptEngineManager::current()) ScriptEngineManager::setCurrent(s_default);
    }
    return s_default;
}

void LuaEngine::destroyDefault() {
    if (!s_default) return;
    if (ScriptEngineManager::current() == s_default) ScriptEngineManager::setCurrent(nullptr);
    delete std::exchange(s_default, nullptr);
}

LuaEngine::LuaEngine() = default;

LuaEngine::~LuaEngine() {
    if (!m_state) {
        tova_forgetstate();
        return;
    }
    lua_State* mine = m_state;
    g_interruptibleState.compare_exchange_strong(mine, nullptr);
    lua_close(m_state);
    tova_forgetstate();
}

uint64_t LuaEngine::runningCall() {
    return g_runningCall.load();
}

void LuaEngine::interruptScript(const char* reason, uint64_t call) {
    lua_State* L = g_interruptibleState.load();
    if (!L || g_interruptPending.exchange(true)) return;
    g_interruptTarget = call;
    g_interruptReason = reason;
    lua_sethook(L, interruptHook, LUA_MASKCOUNT, 1);
}

void LuaEngine::cancelInterrupt() {
    lua_State* L = g_interruptibleState.load();
    if (L && g_interruptPending.exchange(false)) lua_sethook(L, nullptr, 0, 0);
}

bool LuaEngine::init() {
    m_state = luaL_newstate();
    if (!m_state) return false;
    lua_State* L = m_state;
    luaL_openlibs(L);
    clearSearchPaths(L);
    LuaTextChunks::restrictStandardLoaders(L);
    if (s_interruptible) {
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        g_interruptibleState = L;
    }
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    lua_pushcfunction(L, traceback);
    m_tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    m_handlersRef = luaL_ref(L, LUA_REGISTRYINDEX);

    tolua_engine_open(L);
    for (auto opener : moduleOpeners()) {
        opener(L);
        lua_settop(L, 0);
    }
    tova_fastindex(L);
    openSupport(L);
    LuaExtensions::open(L);
    insertLoader(L, LuaModuleLoader::load, false);
    lua_settop(L, 0);
    return true;
}

void LuaEngine::removeScriptObjectByObject(Object* object) {
    if (m_state) LuaObjects::forget(m_state, object);
}

int LuaEngine::registerHandler(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return 0;
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    int id = g_nextHandler++;
    lua_getfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
    return id;
}

void LuaEngine::removeScriptHandler(int handler) {
    if (!m_state || handler <= 0) return;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_handlersRef);
    lua_pushnil(m_state);
    lua_rawseti(m_state, -2, handler);
    lua_pop(m_state, 1);
}

void LuaEngine::pushHandler(int handler) {
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_handlersRef);
    lua_rawgeti(m_state, -1, handler);
    lua_remove(m_state, -2);
}

int LuaEngine::protectedCall(int numArgs) {
    lua_State* L = m_state;
    int functionIndex = lua_gettop(L) - numArgs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tracebackRef);
    lua_insert(L, functionIndex);
    const bool watched = m_callDepth == 0 && g_interruptibleState.load() == L;
    if (watched) g_runningCall = ++g_lastCall;
    const unsigned raisedBefore = g_interruptsRaised.load();
    ++m_callDepth;
    int status = lua_pcall(L, numArgs, 1, functionIndex);
    --m_callDepth;
    m_lastCallStopped = g_interruptsRaised.load() != raisedBefore;
    if (watched) {
        g_runningCall = 0;
        // the call has unwound: a request against it is over
        if (g_interruptPending.load() && g_interruptPending.exchange(false)) lua_sethook(L, nullptr, 0, 0);
    }
    lua_remove(L, functionIndex);
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        std::string text = message ? message : "(no message)";
        lua_pop(L, 1);
        ScriptErrors::report(text);
        return 0;
    }
    int result = 0;
    if (lua_isnumber(L, -1)) {
        result = static_cast<int>(lua_tointeger(L, -1));
    } else if (lua_isboolean(L, -1)) {
        result = lua_toboolean(L, -1);
    }
    lua_pop(L, 1);
    return result;
}

int LuaEngine::executeHandler(int handler, int numArgs) {
    if (!m_state) return 0;
    if (handler <= 0) {
        lua_pop(m_state, numArgs);
        return 0;
    }
    pushHandler(handler);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, numArgs + 1);
        return 0;
    }
    lua_insert(m_state, -(numArgs + 1));
    return protectedCall(numArgs);
}

int LuaEngine::executeString(const std::string& code) {
    if (!m_state) return 0;
    if (LuaTextChunks::load(m_state, code.data(), code.size(), code.c_str()) != 0) {
        std::string text = lua_tostring(m_state, -1);
        lua_pop(m_state, 1);
        ScriptErrors::report(text);
        return 0;
    }
    return protectedCall(0);
}

int LuaEngine::executeScriptFile(const std::string& path) {
    if (!m_state) return 0;
    // The same as running the chunk `require "path"`, without quoting the path into source text.
    lua_getglobal(m_state, "require");
    lua_pushlstring(m_state, path.data(), path.size());
    return protectedCall(1);
}

void LuaEngine::addSearchPath(const std::string& path) {
    if (!m_state) return;
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "path");
    std::string searchPath = lua_isstring(m_state, -1) ? lua_tostring(m_state, -1) : "";
    searchPath += (searchPath.empty() ? "" : ";") + path + "/?.lua";
    lua_pop(m_state, 1);
    lua_pushlstring(m_state, searchPath.data(), searchPath.size());
    lua_setfield(m_state, -2, "path");
    lua_pop(m_state, 1);
}

std::string LuaEngine::scriptLocation() {
    if (!m_state) return {};
    lua_Debug frame;
    for (int level = 0; lua_getstack(m_state, level, &frame); ++level) {
        if (!lua_getinfo(m_state, "Sl", &frame)) break;
        if (frame.currentline > 0) return std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
    }
    return {};
}

void LuaEngine::addLuaLoader(int (*loader)(lua_State*)) {
    if (m_state && loader) insertLoader(m_state, loader, true);
}

int LuaEngine::executeMenuItemEvent(MenuItem* item, int handler) {
    if (!m_state || handler <= 0) return 0;
    lua_pushinteger(m_state, item->getTag());
    LuaObjects::push(m_state, item, "MenuItem");
    return executeHandler(handler, 2);
}

int LuaEngine::executeCallFuncActionEvent(CallFunc* action, int handler, Node* target) {
    if (!m_state || handler <= 0) return 0;
    LuaObjects::push(m_state, target, "Node");
    return executeHandler(handler, 1);
}

int LuaEngine::executeSchedule(int handler, float dt, Node* node) {
    if (!m_state || handler <= 0) return 0;
    lua_pushnumber(m_state, dt);
    return executeHandler(handler, 1);
}

int LuaEngine::executeNodeEvent(Node* node, int handler, const char* event) {
    if (!m_state || handler <= 0) return 0;
    lua_pushstring(m_state, event);
    return executeHandler(handler, 1);
}

int LuaEngine::executeLayerTouchEvent(Layer* layer, int handler, TouchPhase phase, Touch* touch) {
    if (!m_state || handler <= 0 || !touch) return 0;
    const Point& location = touch->getLocation();
    lua_pushstring(m_state, touchPhaseName(phase));
    lua_pushnumber(m_state, location.x);
    lua_pushnumber(m_state, location.y);
    return executeHandler(handler, 3);
}

int LuaEngine::executeNotificationEvent(int handler, const std::string& name, Object* object) {
    if (!m_state || handler <= 0) return 0;
    lua_pushlstring(m_state, name.data(), name.size());
    LuaObjects::push(m_state, object, "Object");
    return executeHandler(handler, 2);
}

int LuaEngine::executeLayerKeypadEvent(Layer* layer, int handler, KeypadEvent event) {
    if (!m_state || handler <= 0) return 0;
    lua_pushstring(m_state, event == KeypadEvent::Back ? "backClicked" : "menuClicked");
    return executeHandler(handler, 1);
}

int LuaEngine::executeBooleanEvent(int handler, bool value) {
    if (!m_state || handler <= 0) return 0;
    lua_pushboolean(m_state, value);
    return executeHandler(handler, 1);
}

}  // namespace engine
