#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"

struct lua_State;

namespace engine {

// The script engine on LuaJIT. The state is made once, in this order: the standard libraries, the engine's own
// bindings (engine.pkg), the host's module openers, the tolua support functions and a print that writes to the
// engine log, the hand-written extension bindings, and the plain module loader as entry 2 of package.loaders.
// Script functions handed to the host live in a handler table under ids above 0. An error inside any event is
// logged with its traceback and the event returns 0; the caller carries on.
class LuaEngine : public ScriptEngine {
public:
    // Module openers the host registers before the state exists; opened right after the engine's own bindings.
    static void addModuleOpener(int (*opener)(lua_State*));
    // Creates the engine and its state on the first call, and makes it the current script engine when none is.
    static LuaEngine* defaultEngine();
    // Closes the state (tests, shutdown).
    static void destroyDefault();
    // The default engine if it exists (never creates one).
    static LuaEngine* existingDefault() { return s_default; }

    lua_State* getLuaState() const { return m_state; }

    // For a shell that watches its frames (the desktop player): the scripts of states made from now on can be
    // stopped from another thread. LuaJIT's compiled loops never look at the hook that stops them, so such states
    // run interpreted. Call before the default engine exists.
    static void setInterruptible(bool interruptible) { s_interruptible = interruptible; }
    // Any thread: the outermost call running in the interruptible state (a script calling the host calling a
    // script is one call), as a number of its own that no later call has; 0 while none runs.
    static uint64_t runningCall();
    // Any thread: the script running in the interruptible state (or the next one to run there) raises an error
    // with the given text, which is logged with its traceback like any other script error. The error is raised
    // again wherever the script goes on, until the outermost call has returned; the request ends with that call.
    // With a call from runningCall, only that call is stopped (nothing if it has returned meanwhile). Nothing when
    // no interruptible state exists; a second request before the first ends is the same request. reason must
    // outlive the request (a literal).
    static void interruptScript(const char* reason, uint64_t call = 0);
    // Main thread: withdraws a request that has not fired yet.
    static void cancelInterrupt();
    bool lastCallStopped() const override { return m_lastCallStopped; }

    void removeScriptObjectByObject(Object* object) override;
    void removeScriptHandler(int handler) override;

    int executeString(const std::string& code) override;
    // Requires the path as a module name, so the module loaders find the file and its chunk runs once.
    int executeScriptFile(const std::string& path) override;
    // Appends ";" + path + "/?.lua" to package.path.
    void addSearchPath(const std::string& path) override;
    std::string scriptLocation() override;
    // Appends a loader to package.loaders.
    void addLuaLoader(int (*loader)(lua_State*));

    // The handler table: stores the Lua function at the stack index and returns its id (> 0); 0 when the value
    // is not a function. Works for any state the default engine owns.
    static int registerHandler(lua_State* L, int index);
    // Pushes the function of a handler id, or nil.
    void pushHandler(int handler);

    int executeMenuItemEvent(MenuItem* item, int handler) override;
    int executeCallFuncActionEvent(CallFunc* action, int handler, Node* target) override;
    int executeSchedule(int handler, float dt, Node* node) override;
    int executeNodeEvent(Node* node, int handler, const char* event) override;
    int executeLayerTouchEvent(Layer* layer, int handler, TouchPhase phase, Touch* touch) override;
    int executeNotificationEvent(int handler, const std::string& name, Object* object) override;
    int executeLayerKeypadEvent(Layer* layer, int handler, KeypadEvent event) override;
    int executeBooleanEvent(int handler, bool value) override;

    // Calls the handler with the numArgs values on top of the stack (which it pops); returns the handler's
    // result as an integer (true is 1), 0 on error or when the handler is unknown.
    int executeHandler(int handler, int numArgs);

    ~LuaEngine() override;

private:
    LuaEngine();
    bool init();
    // Runs the function below numArgs arguments under the traceback handler; logs a failure.
    int protectedCall(int numArgs);

    static inline LuaEngine* s_default = nullptr;
    static inline bool s_interruptible = false;
    static std::vector<int (*)(lua_State*)>& moduleOpeners();

    lua_State* m_state = nullptr;
    int m_handlersRef = 0;   // registry reference of the handler table
    int m_tracebackRef = 0;  // registry reference of the message handler
    int m_callDepth = 0;     // protected calls in progress (a script calling the host calling a script nests)
    bool m_lastCallStopped = false;
};

}  // namespace engine
