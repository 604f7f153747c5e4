#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches the main thread from a thread of its own: a frame (or the boot) that has not returned after the limit
// is taken to be stuck, and onStall runs once for it, on the watchdog's thread, while the frame cannot end. The
// player uses it to stop an endless loop in a script with an error, as for any other script error.
class FrameWatchdog {
public:
    FrameWatchdog(std::chrono::milliseconds limit, std::function<void()> onStall, std::function<void()> onFrameEnd);
    ~FrameWatchdog();
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    // Marks one frame for as long as it lives.
    class Frame {
    public:
        explicit Frame(FrameWatchdog& watchdog) : m_watchdog(watchdog) { m_watchdog.begin(); }
        ~Frame() { m_watchdog.end(); }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

    private:
        FrameWatchdog& m_watchdog;
    };

private:
    void begin();
    void end();
    void watch();

    const std::chrono::milliseconds m_limit;
    const std::function<void()> m_onStall, m_onFrameEnd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_started;
    unsigned m_frame = 0;
    bool m_inFrame = false, m_stallReported = false, m_stopping = false;
    std::thread m_thread;  // last: starts once the rest is set
};
