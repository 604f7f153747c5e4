/*
 * Brackets each frame with a monotonic wall clock and the calling thread's CPU clock, keeping each
 * wall time but only a running sum of CPU time. The summary sorts a copy of the wall times.
 * endFrame measures from the latest beginFrame, so the two belong in pairs on one thread.
 */
#include "player/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
}  // namespace

void FrameStats::beginFrame() {
    m_wallStart = clockMs(CLOCK_MONOTONIC);
    m_cpuStart = clockMs(CLOCK_THREAD_CPUTIME_ID);
}

void FrameStats::endFrame() {
    addFrame(clockMs(CLOCK_MONOTONIC) - m_wallStart, clockMs(CLOCK_THREAD_CPUTIME_ID) - m_cpuStart);
}

void FrameStats::addFrame(double wallMs, double cpuMs) {
    m_wallMs.push_back(wallMs);
    m_cpuMs += cpuMs;
}

std::string FrameStats::summary() const {
    std::vector<double> sorted = m_wallMs;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double p) {
        if (sorted.empty()) return 0.0;
        // Nearest rank, counted from 1: of 10 frames, 0.5 gives the 5th smallest and 0.99 gives
        // ceil(9.9) = 10, the largest.
        size_t n = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(n, 1, sorted.size()) - 1];
    };
    double cpu = sorted.empty() ? 0 : m_cpuMs / static_cast<double>(sorted.size());
    char line[160];
    std::snprintf(line, sizeof line,
                  "stats: frames %zu, wall ms per frame min %.3f median %.3f p99 %.3f, cpu ms per frame %.3f",
                  sorted.size(), sorted.empty() ? 0.0 : sorted.front(), rank(0.5), rank(0.99), cpu);
    return line;
}
