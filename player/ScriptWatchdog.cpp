#include "player/ScriptWatchdog.h"

#include <algorithm>

ScriptWatchdog::ScriptWatchdog(std::chrono::milliseconds limit, RunningCall runningCall, Stop onStop)
    : m_limit(limit), m_runningCall(std::move(runningCall)), m_onStop(std::move(onStop)),
      m_thread([this] { watch(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ScriptWatchdog::stopNow() {
    {
        std::lock_guard lock(m_mutex);
        m_quitAsked = true;
    }
    m_changed.notify_all();
}

// Samples the running call a few times per limit: calls come and go thousands of times a second, and a stuck one
// is the same call sample after sample. It is stopped within a tenth of the limit (at most a quarter second) after
// the limit has passed.
void ScriptWatchdog::watch() {
    using namespace std::chrono;
    const milliseconds tick = std::clamp(duration_cast<milliseconds>(m_limit / 10), milliseconds(1), milliseconds(250));
    uint64_t seen = 0;
    steady_clock::time_point since;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const uint64_t call = m_runningCall();
        const steady_clock::time_point now = steady_clock::now();
        if (m_quitAsked) {
            m_quitAsked = false;
            if (call) m_onStop(call, Cause::Quit);
        }
        if (call != seen) {
            seen = call;
            since = now;
        } else if (call && now - since >= m_limit) {
            m_onStop(call, Cause::Stuck);
            since = now;
        }
        m_changed.wait_for(lock, tick, [this] { return m_stopping || m_quitAsked; });
    }
}
