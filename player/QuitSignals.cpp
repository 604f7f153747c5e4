#include "player/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace {
int g_pipe[2] = {-1, -1};  // the handler writes the signal's number; 0 wakes the thread to end

void onQuitSignal(int signal) {
    const int saved = errno;
    // the next one takes the default action: a player that does not end can still be ended
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &fallback, nullptr);
    sigaction(SIGINT, &fallback, nullptr);
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = write(g_pipe[1], &number, 1);
    errno = saved;
}
}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal)) {
    if (pipe2(g_pipe, O_CLOEXEC) != 0) {
        engine::log("tova-player: cannot watch for SIGTERM and SIGINT: %s", std::strerror(errno));
        return;
    }
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_oldTerm);
    sigaction(SIGINT, &action, &m_oldInt);
    m_installed = true;
    m_thread = std::thread([this] { wait(); });
}

QuitSignals::~QuitSignals() {
    if (!m_installed) return;
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    sigaction(SIGINT, &m_oldInt, nullptr);
    const unsigned char end = 0;
    [[maybe_unused]] ssize_t written = write(g_pipe[1], &end, 1);
    m_thread.join();
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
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
    for (;;) {
        unsigned char number = 0;
        const ssize_t got = read(g_pipe[0], &number, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || number == 0) return;
        if (m_onSignal) m_onSignal(number);
    }
}
