#pragma once
#include <map>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/script/ScriptEngine.h"

namespace engine {

// Receives touches one at a time. Returning true from touchBegan claims the touch: its moves and its end go
// only to the claimers.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

// Receives every touch of an event at once.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& touches) {}
    virtual void touchesMoved(const std::vector<Touch*>& touches) {}
    virtual void touchesEnded(const std::vector<Touch*>& touches) {}
    virtual void touchesCancelled(const std::vector<Touch*>& touches) {}
};

// Hands touches to delegates in ascending priority; among equal priorities the one registered last goes first.
// Targeted delegates come before standard ones. A swallowing claimer keeps the touch from every later delegate.
// Delegates that are engine objects are retained while registered. Adding or removing a delegate while a touch
// is being dispatched takes effect when that dispatch is over.
class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    // Forgets every finger that is down (a torn-down game has none).
    void forgetTouches();
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    bool isDispatching() const { return m_dispatching; }
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }

    // Entry from the platform: touches by id at design coordinates.
    void touchesBegan(const std::vector<std::pair<int, Point>>& touches);
    void touchesMoved(const std::vector<std::pair<int, Point>>& touches);
    void touchesEnded(const std::vector<std::pair<int, Point>>& touches);
    void touchesCancelled(const std::vector<std::pair<int, Point>>& touches);
    // One touch, for tests and the mouse.
    void touchBegan(int id, const Point& at) { touchesBegan({{id, at}}); }
    void touchMoved(int id, const Point& at) { touchesMoved({{id, at}}); }
    void touchEnded(int id, const Point& at) { touchesEnded({{id, at}}); }

private:
    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        Object* object = nullptr;  // the delegate as an engine object, retained; null when it is not one
        int priority = 0;
        bool swallows = false;
        unsigned serial = 0;  // registration order
        std::vector<Touch*> claimed;
    };
    struct Change {
        bool add;
        Handler handler;
    };

    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    void insert(std::vector<Handler>& list, Handler handler);
    void remove(void* delegate);
    void applyPendingChanges();
    static void releaseHandler(Handler& handler);

    std::vector<Handler> m_targeted;
    std::vector<Handler> m_standard;
    std::vector<Change> m_pending;
    std::map<int, Touch*> m_touches;
    unsigned m_serial = 0;
    bool m_dispatching = false;
    bool m_dispatchEvents = true;
};

}  // namespace engine
