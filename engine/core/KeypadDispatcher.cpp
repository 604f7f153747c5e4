/*
 * Passes key events to registered delegates and keeps the list fixed while it does so. Adds and
 * removals made during a dispatch are queued in m_pending and replayed in order afterwards. Both
 * paths go through apply(), which pairs the retain on registration with the release on removal.
 */
#include "engine/core/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() {
    for (Entry& entry : m_delegates) {
        if (entry.object) entry.object->release();
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatching) {
        m_pending.emplace_back(true, delegate);
    } else {
        apply(true, delegate);
    }
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    // A delegate removed during a dispatch can still receive the current key.
    if (m_dispatching) {
        m_pending.emplace_back(false, delegate);
    } else {
        apply(false, delegate);
    }
}

void KeypadDispatcher::apply(bool add, KeypadDelegate* delegate) {
    auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                           [delegate](const Entry& e) { return e.delegate == delegate; });
    if (add) {
        // Registering twice has no effect, so one removal is enough.
        if (it != m_delegates.end()) return;
        // Only a delegate that is also an Object can be retained. Any other has to unregister
        // before it is destroyed.
        Object* object = dynamic_cast<Object*>(delegate);
        if (object) object->retain();
        m_delegates.push_back({delegate, object});
    } else if (it != m_delegates.end()) {
        Object* object = it->object;
        m_delegates.erase(it);
        // Released after the entry is erased, because this may destroy the delegate.
        if (object) object->release();
    }
}

bool KeypadDispatcher::dispatchKeypadEvent(KeypadEvent event) {
    // A key sent from inside a delegate's callback is dropped and reported as not delivered.
    if (m_dispatching) return false;
    m_dispatching = true;
    bool delivered = !m_delegates.empty();
    for (size_t i = 0; i < m_delegates.size(); ++i) {
        if (event == KeypadEvent::Back) {
            m_delegates[i].delegate->keyBackClicked();
        } else {
            m_delegates[i].delegate->keyMenuClicked();
        }
    }
    m_dispatching = false;
    // Moved to a local list with the flag already cleared, so changes triggered while these are
    // applied take effect directly and do not alter the list being walked.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [add, delegate] : pending) apply(add, delegate);
    return delivered;
}

}  // namespace engine
