#pragma once
#include <csignal>
#include <functional>
#include <thread>

// SIGTERM and SIGINT as a request to quit. A signal handler may do next to nothing, and the main thread may be
// inside a script that never returns, so the first signal is handed to onSignal on a thread of its own; the player
// then stops the script and ends its run cleanly. A second signal ends the process at once, as it would have
// without the player. One instance at a time.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    // Puts the signals' earlier handling back.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // "SIGTERM", "SIGINT" or the number.
    static const char* name(int signal);

private:
    void wait();

    std::function<void(int)> m_onSignal;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    bool m_installed = false;
    std::thread m_thread;
};
