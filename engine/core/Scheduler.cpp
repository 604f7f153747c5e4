/*
 * Calls timed and per-frame functions from update(), which the director runs once per unpaused
 * frame. It goes through three lists in order: per-frame updates sorted by priority, selector
 * timers grouped by target, then entries for script functions and native callbacks. Any of these
 * calls may schedule or cancel more, so cancelling only sets a flag and compact() erases the
 * flagged items, at once when idle or at the end of update(). Timers and entries added during an
 * update are marked fresh and wait for the next one.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"

namespace engine {

Scheduler::~Scheduler() = default;

// Adds the frame's time, fires at most once and returns true when the timer has used up its
// repeats. The first call waits for the delay if there is one, later calls for the interval. With
// delay 1, interval 0.5 and frames of 0.4, the third frame fires with 1.2 and keeps 0.2; the
// fourth reaches 0.6, fires and keeps 0.1.
bool Scheduler::Timer::advance(float dt, const std::function<void(float)>& fire) {
    elapsed += dt;
    if (useDelay) {
        // The small tolerance lets a sum that rounding left just short of the mark fire in this
        // frame and not one later.
        if (elapsed + 1e-6f < delay) return false;
        fire(elapsed);
        elapsed = std::max(0.0f, elapsed - delay);
        ++timesExecuted;
        useDelay = false;
    } else {
        // an interval of 0 fires every frame with the frame's delta
        if (elapsed + 1e-6f < interval) return false;
        fire(interval > 0 ? elapsed : dt);
        // The time beyond the interval is carried over, so calls do not drift later with each
        // firing.
        elapsed = interval > 0 ? std::max(0.0f, elapsed - interval) : 0;
        ++timesExecuted;
    }
    // The repeats come on top of the first call: a repeat of 2 gives three calls, a repeat of 0
    // gives one.
    return repeat != kRepeatForever && timesExecuted > repeat;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, unsigned repeat, float delay,
                                 bool paused) {
    if (!selector || !target) return;
    auto [it, inserted] = m_timers.try_emplace(target);
    if (inserted) {
        auto pausedIt = m_pausedTargets.find(target);
        // The pause state belongs to the target, not the timer. It is set when the target gets its
        // first timer, and an earlier pauseTarget() outweighs the argument; for a target that
        // already has timers the argument is ignored.
        it->second.paused = pausedIt != m_pausedTargets.end() ? pausedIt->second : paused;
    }
    for (auto& timer : it->second.timers) {
        if (timer->selector == selector && !timer->cancelled) {
            timer->interval = interval;  // rescheduling only changes the interval
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->selector = selector;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    // Keeps a timer created inside a callback from being advanced by the frame that created it.
    timer->fresh = m_updating;
    it->second.timers.push_back(std::move(timer));
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Object* target) {
    auto it = m_timers.find(target);
    if (it == m_timers.end()) return;
    for (auto& timer : it->second.timers) {
        if (timer->selector == selector) timer->cancelled = true;
    }
    // update() may be walking this list, so erasing is left to its end in that case. The other
    // unschedule functions follow the same pattern.
    m_needsCompaction = true;
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Object* target) const {
    auto it = m_timers.find(target);
    if (it == m_timers.end()) return false;
    for (const auto& timer : it->second.timers) {
        if (timer->selector == selector && !timer->cancelled) return true;
    }
    return false;
}

void Scheduler::scheduleUpdateForTarget(Object* target, int priority, bool paused) {
    for (UpdateEntry& entry : m_updates) {
        // A target has one active update entry; a second call changes neither its priority nor its
        // pause state.
        if (entry.target == target && !entry.cancelled) return;
    }
    // Lower priorities run first and equal ones in order of registration: with -1, 0, 0, 5 in the
    // list, a new 0 goes just before the 5.
    auto position = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                     [](int p, const UpdateEntry& e) { return p < e.priority; });
    m_updates.insert(position, UpdateEntry{target, priority, paused || isTargetPaused(target), false});
}

void Scheduler::unscheduleUpdateForTarget(Object* target) {
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) entry.cancelled = true;
    }
    m_needsCompaction = true;
    if (!m_updating) compact();
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    auto it = m_timers.find(target);
    if (it != m_timers.end()) {
        for (auto& timer : it->second.timers) timer->cancelled = true;
    }
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) entry.cancelled = true;
    }
    // The remembered pause goes too, so if the target is scheduled again later it does not start
    // out paused because of it.
    m_pausedTargets.erase(target);
    m_needsCompaction = true;
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& [target, timers] : m_timers) {
        for (auto& timer : timers.timers) timer->cancelled = true;
    }
    for (UpdateEntry& entry : m_updates) entry.cancelled = true;
    for (auto& entry : m_scriptEntries) entry->timer.cancelled = true;
    m_needsCompaction = true;
    if (!m_updating) compact();
}

void Scheduler::pauseTarget(Object* target) {
    auto it = m_timers.find(target);
    if (it != m_timers.end()) it->second.paused = true;
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) entry.paused = true;
    }
    // Remembered apart from the lists, so a target paused before it has anything scheduled starts
    // paused when something is.
    m_pausedTargets[target] = true;
}

void Scheduler::resumeTarget(Object* target) {
    auto it = m_timers.find(target);
    if (it != m_timers.end()) it->second.paused = false;
    for (UpdateEntry& entry : m_updates) {
        if (entry.target == target) entry.paused = false;
    }
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(Object* target) const {
    auto it = m_timers.find(target);
    // The timers' own state comes first; the remembered pause counts only for a target without
    // timers.
    if (it != m_timers.end()) return it->second.paused;
    auto pausedIt = m_pausedTargets.find(target);
    return pausedIt != m_pausedTargets.end() && pausedIt->second;
}

unsigned Scheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    return addEntry(handler, nullptr, interval, paused);
}

unsigned Scheduler::scheduleCallback(std::function<void(float)> callback, float interval, bool paused) {
    return addEntry(0, std::move(callback), interval, paused);
}

unsigned Scheduler::addEntry(int handler, std::function<void(float)> callback, float interval, bool paused) {
    // Script functions and native callbacks share this list. A callback entry has handler 0, which
    // tells compact() that there is no script handler to give back.
    auto entry = std::make_shared<ScriptEntry>(ScriptEntry{m_nextScriptId++, handler, std::move(callback), {}, paused});
    entry->timer.interval = interval;
    entry->timer.fresh = m_updating;
    m_scriptEntries.push_back(entry);
    return entry->id;
}

void Scheduler::unscheduleScriptEntry(unsigned entryId) {
    for (auto& entry : m_scriptEntries) {
        if (entry->id == entryId) entry->timer.cancelled = true;
    }
    m_needsCompaction = true;
    if (!m_updating) compact();
}

void Scheduler::update(float dt) {
    // Scales only the local value, so the caller's dt stays in real time.
    dt *= m_timeScale;
    m_updating = true;

    // Index loops: callbacks may append entries (which wait for the next frame) but never erase them here.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        // A copy, because update() on the target may schedule another and move the vector's
        // elements.
        UpdateEntry entry = m_updates[i];
        if (!entry.cancelled && !entry.paused) entry.target->update(dt);
    }

    // The targets are collected first because a callback may add one to the map while it would be
    // iterated. A target added that way has its turn in the next frame.
    std::vector<Object*> targets;
    targets.reserve(m_timers.size());
    for (auto& [target, timers] : m_timers) {
        if (!timers.paused) targets.push_back(target);
    }
    for (Object* target : targets) {
        for (size_t i = 0;; ++i) {
            auto it = m_timers.find(target);  // the map may rehash inside a callback
            // Checked again before each timer, so a callback that pauses its target also holds
            // back the target's remaining timers in this frame.
            if (it == m_timers.end() || it->second.paused || i >= it->second.timers.size()) break;
            std::shared_ptr<Timer> timer = it->second.timers[i];  // held: the list may move inside the call
            if (timer->cancelled || timer->fresh) continue;
            SEL_SCHEDULE selector = timer->selector;
            if (timer->advance(dt, [target, selector](float elapsed) { (target->*selector)(elapsed); })) {
                // A finished timer is handled like a cancelled one and erased by compact().
                timer->cancelled = true;
                m_needsCompaction = true;
            }
        }
    }

    for (size_t i = 0; i < m_scriptEntries.size(); ++i) {
        std::shared_ptr<ScriptEntry> entry = m_scriptEntries[i];  // held: the list may move inside the call
        if (entry->timer.cancelled || entry->timer.fresh || entry->paused) continue;
        int handler = entry->handler;
        const std::function<void(float)>& callback = entry->callback;
        bool stopped = false;
        // The result is not used: entries in this list do not end by repeat count but stay until
        // they are unscheduled or stopped below.
        entry->timer.advance(dt, [handler, &callback, &stopped](float elapsed) {
            if (callback) {
                callback(elapsed);
            } else if (ScriptEngine* engine = ScriptEngineManager::current()) {
                engine->executeSchedule(handler, elapsed, nullptr);
                stopped = engine->lastCallStopped();
            }
        });
        // A function stopped for not returning would most likely hang the next frame again, and every frame after.
        if (stopped && !entry->timer.cancelled) {
            log("scheduler: script function %u did not return and is unscheduled", entry->id);
            entry->timer.cancelled = true;
            m_needsCompaction = true;
        }
    }

    m_updating = false;
    // Whatever was added during this update takes part from the next one on.
    for (auto& [target, timers] : m_timers) {
        for (auto& timer : timers.timers) timer->fresh = false;
    }
    for (auto& entry : m_scriptEntries) entry->timer.fresh = false;
    // Runs after all three loops and with m_updating cleared, when no index or held position
    // depends on the lists any more.
    if (m_needsCompaction) compact();
}

void Scheduler::compact() {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        auto& timers = it->second.timers;
        std::erase_if(timers, [](const auto& timer) { return timer->cancelled; });
        // A target without timers leaves the map, and its pause state goes with it unless
        // pauseTarget() had remembered it.
        it = timers.empty() ? m_timers.erase(it) : std::next(it);
    }
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry& e) { return e.cancelled; }),
        m_updates.end());
    // a script function's handler belongs to its entry: it goes with it
    ScriptEngine* engine = ScriptEngineManager::current();
    for (const auto& entry : m_scriptEntries) {
        // Done before the entries are erased, while their handler ids can still be read. Without a
        // current script engine there is nothing to give them back to.
        if (entry->timer.cancelled && entry->handler != 0 && engine) engine->removeScriptHandler(entry->handler);
    }
    std::erase_if(m_scriptEntries, [](const auto& entry) { return entry->timer.cancelled; });
    m_needsCompaction = false;
}

}  // namespace engine
