#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

using SEL_SCHEDULE = void (Object::*)(float dt);
#define schedule_selector(SEL) static_cast<engine::SEL_SCHEDULE>(&SEL)

constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Runs timers: per target selectors with an interval (0: every frame), a number of extra repeats or forever, and a
// delay before the first call; per-frame updates of targets in priority order; and script functions by handler id.
// Targets are not retained: a node unschedules itself when it is cleaned up or destroyed. Scheduling or
// unscheduling from inside a callback is safe: an unscheduled timer is never called again, not even later in the
// same frame; a newly scheduled one starts counting with the next frame. Every timer lives in its own allocation
// and the update loop holds it while it fires, so a callback that grows or empties a list never moves the timer
// that is running.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
    }
    void unscheduleSelector(SEL_SCHEDULE selector, Object* target);
    bool isScheduled(SEL_SCHEDULE selector, Object* target) const;

    // Calls target->update(dt) every frame; lower priorities run first.
    void scheduleUpdateForTarget(Object* target, int priority, bool paused);
    void unscheduleUpdateForTarget(Object* target);

    void unscheduleAllForTarget(Object* target);
    void unscheduleAll();

    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    // A script function called every interval seconds with the frame's delta; returns the entry id (above 0).
    // A call the script engine had to stop for not returning unschedules the entry.
    unsigned scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned entryId);

    // A plain C++ callback, for engine services and tests; returns an entry id for unscheduleCallback.
    unsigned scheduleCallback(std::function<void(float)> callback, float interval, bool paused);
    void unscheduleCallback(unsigned entryId) { unscheduleScriptEntry(entryId); }

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

private:
    struct Timer {
        SEL_SCHEDULE selector = nullptr;
        float interval = 0;
        float delay = 0;
        float elapsed = 0;
        unsigned repeat = kRepeatForever;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool cancelled = false;
        bool fresh = true;  // scheduled during this frame's update
        // returns true when the timer has run its course
        bool advance(float dt, const std::function<void(float)>& fire);
    };
    struct TargetTimers {
        std::vector<std::shared_ptr<Timer>> timers;
        bool paused = false;
    };
    struct UpdateEntry {
        Object* target;
        int priority;
        bool paused;
        bool cancelled;
    };
    struct ScriptEntry {
        unsigned id;
        int handler;
        std::function<void(float)> callback;
        Timer timer;
        bool paused;
    };

    unsigned addEntry(int handler, std::function<void(float)> callback, float interval, bool paused);
    void compact();

    std::unordered_map<Object*, TargetTimers> m_timers;
    std::vector<UpdateEntry> m_updates;  // kept sorted by priority, stable
    std::vector<std::shared_ptr<ScriptEntry>> m_scriptEntries;
    std::unordered_map<Object*, bool> m_pausedTargets;  // targets paused before they scheduled anything
    unsigned m_nextScriptId = 1;
    float m_timeScale = 1.0f;
    bool m_updating = false;
    bool m_needsCompaction = false;
};

}  // namespace engine
