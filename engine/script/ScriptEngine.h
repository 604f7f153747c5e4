#pragma once
#include <string>

namespace engine {

class Object;
class Node;
class Layer;
class MenuItem;
class CallFunc;
class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
enum class KeypadEvent { Back, Menu };

// The engine's view of a script runtime. Nodes and actions that carry a script handler id call it; the object
// model tells it when an object it has seen is destroyed. Every execute* returns the handler's integer result (0
// when it returned none or failed: failures are logged by the runtime and never reach the caller).
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    virtual void removeScriptObjectByObject(Object* object) = 0;
    virtual void removeScriptHandler(int handler) = 0;

    virtual int executeString(const std::string& code) = 0;
    virtual int executeScriptFile(const std::string& path) = 0;
    virtual void addSearchPath(const std::string& path) = 0;

    virtual int executeMenuItemEvent(MenuItem* item, int handler) = 0;
    virtual int executeCallFuncActionEvent(CallFunc* action, int handler, Node* target) = 0;
    virtual int executeSchedule(int handler, float dt, Node* node) = 0;
    // event: "enter", "exit", "enterTransitionFinish", "exitTransitionStart" or "cleanup"
    virtual int executeNodeEvent(Node* node, int handler, const char* event) = 0;
    // Returns whether the handler claimed the touch (began) or 0.
    virtual int executeLayerTouchEvent(Layer* layer, int handler, TouchPhase phase, Touch* touch) = 0;
    virtual int executeNotificationEvent(int handler, const std::string& name, Object* object) = 0;
    virtual int executeLayerKeypadEvent(Layer* layer, int handler, KeypadEvent event) = 0;
    // Calls the handler with one boolean argument (an answer from outside, such as an account binding's).
    virtual int executeBooleanEvent(int handler, bool value) = 0;

    // Whether the last execute* was stopped from outside for not returning (a stuck script). A caller that would
    // call the same handler again on its own, as the scheduler does, lets it go instead.
    virtual bool lastCallStopped() const { return false; }

    // Where the running script is, as "file:line" of its innermost function; empty when no script runs.
    virtual std::string scriptLocation() { return {}; }
};

// Which runtime is current: one per process, set by the host at launch.
class ScriptEngineManager {
public:
    static ScriptEngine* current() { return s_current; }
    static void setCurrent(ScriptEngine* engine) { s_current = engine; }

private:
    static inline ScriptEngine* s_current = nullptr;
};

}  // namespace engine
