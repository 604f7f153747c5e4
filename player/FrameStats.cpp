/*
 * Times frames against the monotonic clock and the calling thread's CPU clock, and keeps the
 * results in four parallel vectors, one entry a frame. beginFrame stores both starting points and
 * endFrame hands the differences to addFrame, so the two belong in pairs on one thread. The
 * reports sort copies, which leaves the vectors in frame order for write, where one index reads
 * all four.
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

void FrameStats::endFrame(unsigned drawCalls, unsigned quads) {
    addFrame(clockMs(CLOCK_MONOTONIC) - m_wallStart, clockMs(CLOCK_THREAD_CPUTIME_ID) - m_cpuStart, drawCalls, quads);
}

void FrameStats::addFrame(double wallMs, double cpuMs, unsigned drawCalls, unsigned quads) {
    m_wallMs.push_back(wallMs);
    m_frameCpuMs.push_back(cpuMs);
    m_drawCalls.push_back(drawCalls);
    m_quads.push_back(quads);
    m_cpuMs += cpuMs;
}

namespace {
// Nearest rank of p in values (sorted here).
template <typename T>
T rankOf(std::vector<T> values, double p) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    // Ranks count from 1: of 10 values, p 0.5 gives ceil(5.0) = 5, the fifth smallest at index 4,
    // and p 0.99 gives ceil(9.9) = 10, the largest. The clamp keeps a p of 0 from indexing before
    // the start.
    size_t n = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(n, 1, values.size()) - 1];
}
}  // namespace

std::string FrameStats::detail() const {
    char line[200];
    std::snprintf(line, sizeof line,
                  "frames: cpu ms median %.3f p99 %.3f max %.3f, draw calls median %u max %u, quads median %u max %u",
                  rankOf(m_frameCpuMs, 0.5), rankOf(m_frameCpuMs, 0.99), rankOf(m_frameCpuMs, 1.0),
                  rankOf(m_drawCalls, 0.5), rankOf(m_drawCalls, 1.0), rankOf(m_quads, 0.5), rankOf(m_quads, 1.0));
    return line;
}

bool FrameStats::write(const std::string& path) const {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    for (size_t i = 0; i < m_wallMs.size(); ++i)
        std::fprintf(out, "%.4f %.4f %u %u\n", m_wallMs[i], m_frameCpuMs[i], m_drawCalls[i], m_quads[i]);
    // The last buffered lines go out at the close, so its result counts towards whether the file
    // was written.
    return std::fclose(out) == 0;
}

std::string FrameStats::summary() const {
    std::vector<double> sorted = m_wallMs;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double p) { return rankOf(sorted, p); };
    double cpu = sorted.empty() ? 0 : m_cpuMs / static_cast<double>(sorted.size());
    char line[160];
    std::snprintf(line, sizeof line,
                  "stats: frames %zu, wall ms per frame min %.3f median %.3f p99 %.3f, cpu ms per frame %.3f",
                  sorted.size(), sorted.empty() ? 0.0 : sorted.front(), rank(0.5), rank(0.99), cpu);
    return line;
}
