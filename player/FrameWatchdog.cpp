/*
 * One mutex guards the frame state shared by the watched thread and the watching one, and begin or
 * the destructor wakes the watcher. Both callbacks run with that mutex held, so calling begin or
 * end from them would deadlock.
 */
#include "player/FrameWatchdog.h"

FrameWatchdog::FrameWatchdog(std::chrono::milliseconds limit, std::function<void()> onStall,
                             std::function<void()> onFrameEnd)
    : m_limit(limit), m_onStall(std::move(onStall)), m_onFrameEnd(std::move(onFrameEnd)),
      m_thread([this] { watch(); }) {}

FrameWatchdog::~FrameWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FrameWatchdog::begin() {
    std::lock_guard lock(m_mutex);
    m_inFrame = true;
    m_stallReported = false;
    m_started = std::chrono::steady_clock::now();
    ++m_frame;
    m_changed.notify_all();
}

void FrameWatchdog::end() {
    // under the lock: a stall being reported finishes before the frame's end withdraws it
    std::lock_guard lock(m_mutex);
    // No wake-up is needed: the watcher sees the frame is over at its deadline or at the next
    // begin.
    m_inFrame = false;
    if (m_stallReported && m_onFrameEnd) m_onFrameEnd();
}

void FrameWatchdog::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_inFrame || m_stallReported) {
            m_changed.wait(lock);
            continue;
        }
        // Tells frames apart: if 7 ends and 8 begins before this thread wakes, the wait still ends
        // and 8 gets its own deadline.
        const unsigned frame = m_frame;
        const auto deadline = m_started + m_limit;
        if (m_changed.wait_until(lock, deadline, [&] { return m_stopping || !m_inFrame || m_frame != frame; }))
            continue;
        m_stallReported = true;
        if (m_onStall) m_onStall();
    }
}
