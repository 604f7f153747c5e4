/*
 * Turns raw (id, point) input into Touch objects and offers them to the registered delegates. The
 * four public entry points share dispatch(), which creates a Touch on Began, finds it again by id
 * in m_touches for later phases and drops it after Ended or Cancelled. Each handler records the
 * touches it claimed, and that record decides who sees the later phases. While m_dispatching is
 * set, the handler lists stay unchanged: adds and removals queue in m_pending, and
 * applyPendingChanges() replays them once the flag is cleared.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// Queued adds already hold a reference to their delegate, so they are released like registered
// ones; queued removals carry no object and no claims, so releasing them does nothing.
TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    for (Change& change : m_pending) releaseHandler(change.handler);
    for (auto& [id, touch] : m_touches) touch->release();
}

// Gives back everything a handler retains: one reference per claimed touch and one on the delegate
// object. Clearing both fields makes a second call harmless.
void TouchDispatcher::releaseHandler(Handler& handler) {
    for (Touch* touch : handler.claimed) touch->release();
    handler.claimed.clear();
    if (handler.object) handler.object->release();
    handler.object = nullptr;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    Handler handler;
    handler.targeted = delegate;
    // Yields null for a delegate that is not an Object. Such a delegate is not retained, so its
    // owner must keep it alive while it is registered.
    handler.object = dynamic_cast<Object*>(delegate);
    if (handler.object) handler.object->retain();
    handler.priority = priority;
    handler.swallows = swallowsTouches;
    if (m_dispatching) {
        m_pending.push_back({true, std::move(handler)});
    } else {
        insert(m_targeted, std::move(handler));
    }
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    Handler handler;
    handler.standard = delegate;
    handler.object = dynamic_cast<Object*>(delegate);
    if (handler.object) handler.object->retain();
    handler.priority = priority;
    if (m_dispatching) {
        m_pending.push_back({true, std::move(handler)});
    } else {
        insert(m_standard, std::move(handler));
    }
}

// Takes over the references the handler already holds, so callers retain before calling. Only runs
// outside the delegate loops, because it shifts elements.
void TouchDispatcher::insert(std::vector<Handler>& list, Handler handler) {
    // a delegate is registered once; registering again replaces the old registration
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((handler.targeted && it->targeted == handler.targeted) ||
            (handler.standard && it->standard == handler.standard)) {
            // The replaced registration's claims go with it, so a finger it was following is no
            // longer delivered on the strength of the old claim.
            releaseHandler(*it);
            list.erase(it);
            break;
        }
    }
    handler.serial = ++m_serial;
    // ascending priority; the newest first among equals
    auto position =
        std::find_if(list.begin(), list.end(), [&](const Handler& h) { return h.priority >= handler.priority; });
    // With priorities 0, 5, 5, 10 in the list, a new 5 stops at the first 5 and lands at index 1,
    // ahead of both.
    list.insert(position, std::move(handler));
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    remove(delegate);
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    remove(delegate);
}

// Identifies the delegate by address alone, which lets one function serve both delegate types.
void TouchDispatcher::remove(void* delegate) {
    if (!delegate) return;
    if (m_dispatching) {
        Handler marker;
        // Both pointers carry the same address purely as a key for the later comparison; they are
        // not called through, and the marker retains nothing.
        marker.targeted = static_cast<TargetedTouchDelegate*>(delegate);
        marker.standard = static_cast<StandardTouchDelegate*>(delegate);
        m_pending.push_back({false, marker});
        return;
    }
    for (auto* list : {&m_targeted, &m_standard}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (static_cast<void*>(it->targeted) == delegate || static_cast<void*>(it->standard) == delegate) {
                releaseHandler(*it);
                list->erase(it);
                // Leaves only the inner loop, so the other list is searched as well.
                break;
            }
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (m_dispatching) {
        // During a dispatch this only queues one removal per handler, which leaves the lists
        // intact for the loop that is running.
        for (Handler& h : m_targeted) remove(h.targeted);
        for (Handler& h : m_standard) remove(h.standard);
        return;
    }
    for (Handler& h : m_targeted) releaseHandler(h);
    for (Handler& h : m_standard) releaseHandler(h);
    m_targeted.clear();
    m_standard.clear();
}

void TouchDispatcher::forgetTouches() {
    for (auto& [id, touch] : m_touches) touch->release();
    m_touches.clear();
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    for (Handler& h : m_targeted) {
        if (h.targeted == delegate) {
            // The copy needs its own references to the object and the claimed touches, because
            // remove() gives back those of the old registration. Without them the delegate could
            // be destroyed between removal and re-insertion.
            if (h.object) h.object->retain();
            Handler copy = h;  // keeps claimed touches; re-inserted at its new place
            for (Touch* touch : copy.claimed) touch->retain();
            remove(delegate);
            copy.priority = priority;
            if (m_dispatching) {
                m_pending.push_back({true, std::move(copy)});
            } else {
                insert(m_targeted, std::move(copy));
            }
            return;
        }
    }
}

// Replays changes in the order they were requested, so removing and then adding the same delegate
// leaves it registered. Must run with m_dispatching false, or remove() would queue the removal
// again.
void TouchDispatcher::applyPendingChanges() {
    std::vector<Change> changes;
    // Emptying m_pending first keeps the loop's own list unaffected if releasing a delegate leads
    // to further changes.
    changes.swap(m_pending);
    for (Change& change : changes) {
        if (!change.add) {
            remove(change.handler.targeted);
        } else if (change.handler.targeted) {
            insert(m_targeted, std::move(change.handler));
        } else {
            insert(m_standard, std::move(change.handler));
        }
    }
}

void TouchDispatcher::touchesBegan(const std::vector<std::pair<int, Point>>& touches) {
    dispatch(TouchPhase::Began, touches);
}

void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Point>>& touches) {
    dispatch(TouchPhase::Moved, touches);
}

void TouchDispatcher::touchesEnded(const std::vector<std::pair<int, Point>>& touches) {
    dispatch(TouchPhase::Ended, touches);
}

void TouchDispatcher::touchesCancelled(const std::vector<std::pair<int, Point>>& touches) {
    dispatch(TouchPhase::Cancelled, touches);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<std::pair<int, Point>>& input) {
    if (!m_dispatchEvents || m_dispatching) return;  // no re-entrant dispatch from inside a delegate

    std::vector<Touch*> touches;
    for (const auto& [id, location] : input) {
        auto it = m_touches.find(id);
        if (phase == TouchPhase::Began) {
            if (it != m_touches.end()) continue;  // a finger that is already down cannot begin again
            Touch* touch = new Touch(id, location);
            // The map keeps the reference from new until the finger ends, is cancelled or is
            // forgotten.
            m_touches[id] = touch;
            touches.push_back(touch);
        } else if (it != m_touches.end()) {
            // Ended and Cancelled also update the position, so delegates see the final location.
            // An id with no recorded Began is ignored.
            it->second->moveTo(location);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;

    m_dispatching = true;
    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        // A swallowing claimer ends the handler loop for this touch. If A (priority 0, swallowing)
        // claims it, B (priority 10) is not asked, and standard delegates do not get it; if A
        // claims without swallowing, both still do.
        bool swallowed = false;
        for (size_t i = 0; i < m_targeted.size() && !swallowed; ++i) {
            Handler& handler = m_targeted[i];
            if (phase == TouchPhase::Began) {
                if (handler.targeted->touchBegan(touch)) {
                    // The claim holds its own reference, paired with the release after the end or
                    // cancel callback.
                    touch->retain();
                    m_targeted[i].claimed.push_back(touch);
                    swallowed = m_targeted[i].swallows;
                }
                continue;
            }
            auto& claimed = handler.claimed;
            auto it = std::find(claimed.begin(), claimed.end(), touch);
            if (it == claimed.end()) continue;
            if (phase == TouchPhase::Moved) {
                handler.targeted->touchMoved(touch);
            } else {
                auto& stillClaimed = m_targeted[i].claimed;
                // The claim is removed before the callback but its reference is released
                // afterwards, so the touch stays valid while the delegate handles it.
                stillClaimed.erase(std::find(stillClaimed.begin(), stillClaimed.end(), touch));
                if (phase == TouchPhase::Ended) {
                    m_targeted[i].targeted->touchEnded(touch);
                } else {
                    m_targeted[i].targeted->touchCancelled(touch);
                }
                touch->release();
            }
            // Reached only for a claimer, so a touch swallowed at Began stays hidden from later
            // handlers in its following phases too.
            swallowed = m_targeted[i].swallows;
        }
        if (!swallowed) unswallowed.push_back(touch);
    }
    // Standard delegates get the remaining touches as one batch, and are not called when every
    // touch was swallowed.
    if (!unswallowed.empty()) {
        for (size_t i = 0; i < m_standard.size(); ++i) {
            StandardTouchDelegate* delegate = m_standard[i].standard;
            switch (phase) {
                case TouchPhase::Began:
                    delegate->touchesBegan(unswallowed);
                    break;
                case TouchPhase::Moved:
                    delegate->touchesMoved(unswallowed);
                    break;
                case TouchPhase::Ended:
                    delegate->touchesEnded(unswallowed);
                    break;
                case TouchPhase::Cancelled:
                    delegate->touchesCancelled(unswallowed);
                    break;
            }
        }
    }
    // Has to be cleared before the pending changes are applied, since remove() checks it.
    m_dispatching = false;

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // The map's reference goes last, after every delegate has run; a delegate that wants to
        // keep a touch longer must retain it.
        for (Touch* touch : touches) {
            m_touches.erase(touch->getId());
            touch->release();
        }
    }
    applyPendingChanges();
}

}  // namespace engine
