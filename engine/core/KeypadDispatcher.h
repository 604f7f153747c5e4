#pragma once
#include <vector>

#include "engine/script/ScriptEngine.h"

namespace engine {

class Object;

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// The back and menu keys go to every registered delegate, in order of registration. Changes made while a key is
// dispatched take effect after it.
class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool dispatchKeypadEvent(KeypadEvent event);  // false when nobody listens
    size_t delegateCount() const { return m_delegates.size(); }

private:
    struct Entry {
        KeypadDelegate* delegate;
        Object* object;  // retained when the delegate is an engine object
    };
    void apply(bool add, KeypadDelegate* delegate);

    std::vector<Entry> m_delegates;
    std::vector<std::pair<bool, KeypadDelegate*>> m_pending;
    bool m_dispatching = false;
};

}  // namespace engine
