/*
 * Keeps native and script observers in one list and calls those that match a posted name, in order
 * of registration. A handler of 0 marks a native observer, any other value a script one. Removal
 * only flags an entry; compact() erases flagged entries once no post is running, so the indexes a
 * post relies on stay valid. Observers may therefore register and remove freely from inside a
 * notification.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

#include "engine/script/ScriptEngine.h"

namespace engine {

NotificationCenter* NotificationCenter::shared() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(Object* target, SEL_Notification selector, const std::string& name,
                                     Object* sender) {
    for (const Observer& o : m_observers) {
        // The first registration of a target for a name wins: a second one is dropped even if its
        // selector or sender differs.
        if (!o.removed && o.handler == 0 && o.target == target && o.name == name) return;  // once per name
    }
    m_observers.push_back({target, selector, name, sender, 0, false});
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    for (Observer& o : m_observers) {
        if (o.target == target && o.name == name && o.handler == 0) o.removed = true;
    }
    compact();
}

int NotificationCenter::removeAllObservers(Object* target) {
    int removed = 0;
    for (Observer& o : m_observers) {
        // Entries flagged earlier in a running post are still in the list and must not be counted
        // twice.
        if (o.target == target && !o.removed) {
            o.removed = true;
            ++removed;
        }
    }
    compact();
    return removed;
}

void NotificationCenter::registerScriptObserver(Object* target, int handler, const std::string& name) {
    // Unlike native observers, script ones are not checked for duplicates; each call adds an
    // entry.
    m_observers.push_back({target, nullptr, name, nullptr, handler, false});
}

void NotificationCenter::unregisterScriptObserver(Object* target, const std::string& name) {
    for (Observer& o : m_observers) {
        if (o.target == target && o.name == name && o.handler != 0) {
            // The handler is given back to the script engine along with the registration.
            if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptHandler(o.handler);
            o.removed = true;
        }
    }
    compact();
}

void NotificationCenter::removeAllScriptObservers() {
    for (Observer& o : m_observers) {
        if (o.handler != 0) o.removed = true;
    }
    compact();
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    // A counter and not a flag, because an observer may post again; the list is compacted when the
    // outermost post ends.
    ++m_posting;
    // observers added during the post wait for the next one; removed ones are skipped at once
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, since the callback may add observers and make the vector move its elements.
        Observer o = m_observers[i];
        if (o.removed || o.name != name) continue;
        // An observer without a sender accepts posts from any object.
        if (o.sender && o.sender != object) continue;
        if (o.handler != 0) {
            if (ScriptEngine* engine = ScriptEngineManager::current())
                engine->executeNotificationEvent(o.handler, name, object);
        } else if (o.target && o.selector) {
            (o.target->*o.selector)(object);
        }
    }
    --m_posting;
    compact();
}

int NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    for (const Observer& o : m_observers) {
        if (!o.removed && o.name == name && o.handler != 0) return o.handler;
    }
    // 0 means no script observer has this name; otherwise the earliest registered one is returned.
    return 0;
}

void NotificationCenter::compact() {
    if (m_posting > 0) return;
    m_observers.erase(
        std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
        m_observers.end());
}

}  // namespace engine
