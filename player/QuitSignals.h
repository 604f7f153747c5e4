#pragma once
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

// SIGTERM and SIGINT as a request to quit. The main thread may be inside a script that never returns, so the
// signals are kept from every thread but one of their own: the constructor blocks them in the calling thread, and
// so in every thread started after it; listen() then takes the first one on its own thread and hands it to
// onSignal (the player stops the script and ends its run cleanly). The second one ends the process at once, as it
// would have without the player. Construct it before any other thread starts; one instance at a time.
class QuitSignals {
public:
    QuitSignals();
    // Stops listening and unblocks the signals in the calling thread again.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    void listen(std::function<void(int signal)> onSignal);

    // "SIGTERM", "SIGINT" or "a signal".
    static const char* name(int signal);

private:
    void wait();

    std::function<void(int)> m_onSignal;
    sigset_t m_signals{}, m_oldMask{};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false, m_taken = false;
    std::thread m_thread;
};
