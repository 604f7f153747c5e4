#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

using SEL_Notification = void (Object::*)(Object* object);
#define notification_selector(SEL) static_cast<engine::SEL_Notification>(&SEL)

// Named notifications. Observers are a native target with a member function, or a script handler; a post calls
// every observer of that name (an observer registered with a sender only for posts from that sender).
// Observers are not retained: an object removes itself before it goes away.
class NotificationCenter {
public:
    static NotificationCenter* shared();

    void addObserver(Object* target, SEL_Notification selector, const std::string& name, Object* sender = nullptr);
    void removeObserver(Object* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(Object* target);
    // A script observer for a name; the target groups it for removal (may be null). Returns nothing: the
    // handler id identifies it.
    void registerScriptObserver(Object* target, int handler, const std::string& name);
    void unregisterScriptObserver(Object* target, const std::string& name);
    // Every script observer goes (the script state that owns their handlers is being closed).
    void removeAllScriptObservers();

    void postNotification(const std::string& name, Object* object = nullptr);
    int getObserverHandlerByName(const std::string& name) const;

private:
    struct Observer {
        Object* target;
        SEL_Notification selector;
        std::string name;
        Object* sender;
        int handler;
        bool removed;
    };
    void compact();

    std::vector<Observer> m_observers;
    int m_posting = 0;
};

}  // namespace engine
