/*
 * Blocks SIGTERM and SIGINT and lets one thread collect the first with sigwait. m_mutex guards
 * m_taken and m_ending, through which that thread and the destructor agree on who ends the wait
 * and how.
 */
#include "player/QuitSignals.h"

#include <pthread.h>

QuitSignals::QuitSignals() {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_oldMask);
}

QuitSignals::~QuitSignals() {
    if (m_thread.joinable()) {
        bool taken = false;
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
            taken = m_taken;
        }
        m_ended.notify_all();
        // still waiting for a signal: this one, sent to that thread alone, wakes it
        if (!taken) pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
    }
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
}

void QuitSignals::listen(std::function<void(int)> onSignal) {
    if (m_thread.joinable()) return;
    m_onSignal = std::move(onSignal);
    m_thread = std::thread([this] { wait(); });
}

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

void QuitSignals::wait() {
    int signal = 0;
    if (sigwait(&m_signals, &signal) != 0) return;
    {
        std::lock_guard lock(m_mutex);
        // The destructor's own wake-up signal ends here and is not passed to onSignal.
        if (m_ending) return;
        // Tells the destructor to send no signal: once unblocked below, SIGTERM would end the
        // process.
        m_taken = true;
    }
    // From now on this thread takes them with their default action: the next one ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &fallback, nullptr);
    sigaction(SIGINT, &fallback, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &m_signals, nullptr);
    if (m_onSignal) m_onSignal(signal);
    std::unique_lock lock(m_mutex);
    // The thread must stay alive, since it has the signals unblocked and so lets a second one
    // through.
    m_ended.wait(lock, [this] { return m_ending; });
}
