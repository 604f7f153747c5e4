#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Watches the calls into scripts from a thread of its own. A call that has not returned after the limit is taken
// to be stuck (an endless loop), and onStop(call, Cause::Stuck) runs for it on the watchdog's thread; if it still
// runs a limit later, again. Every call is seen, wherever the player makes it (the boot, input handlers, the frame,
// a reload, the last frame and the shutdown), and only the time the call itself runs counts. stopNow() stops the
// call running at that moment, if any (Cause::Quit). The player uses it to end such a script with an error, as any
// other script error.
class ScriptWatchdog {
public:
    enum class Cause { Stuck, Quit };
    // The outermost call into scripts in progress, 0 while none runs; a new call has a new number.
    using RunningCall = std::function<uint64_t()>;
    using Stop = std::function<void(uint64_t call, Cause cause)>;

    ScriptWatchdog(std::chrono::milliseconds limit, RunningCall runningCall, Stop onStop);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // Any thread (a signal's).
    void stopNow();

private:
    void watch();

    const std::chrono::milliseconds m_limit;
    const RunningCall m_runningCall;
    const Stop m_onStop;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_quitAsked = false, m_stopping = false;
    std::thread m_thread;  // last: starts once the rest is set
};
