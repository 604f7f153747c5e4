#pragma once
#include <string>
#include <vector>

// Frame times of a run, for --stats: wall time of each frame's work (input, update, draw, swap; not the wait for
// the frame-rate cap) and the main thread's CPU time over the run.
class FrameStats {
public:
    void beginFrame();
    void endFrame();
    // Adds a frame measured elsewhere.
    void addFrame(double wallMs, double cpuMs);

    size_t frames() const { return m_wallMs.size(); }
    // "stats: frames N, wall ms per frame min A median B p99 C, cpu ms per frame D" (nearest-rank percentiles).
    std::string summary() const;

private:
    std::vector<double> m_wallMs;
    double m_cpuMs = 0;
    double m_wallStart = 0, m_cpuStart = 0;
};
