#pragma once
#include <string>
#include <vector>

// Frame times of a run, for --stats: wall time of each frame's work (input, update, draw, swap; not the wait for
// the frame-rate cap) and the main thread's CPU time over the run.
class FrameStats {
public:
    void beginFrame();
    // drawCalls and quads: what the frame drew.
    void endFrame(unsigned drawCalls = 0, unsigned quads = 0);
    // Adds a frame measured elsewhere.
    void addFrame(double wallMs, double cpuMs, unsigned drawCalls = 0, unsigned quads = 0);

    size_t frames() const { return m_wallMs.size(); }
    // "stats: frames N, wall ms per frame min A median B p99 C, cpu ms per frame D" (nearest-rank percentiles).
    std::string summary() const;
    // "frames: cpu ms median A p99 B max C, draw calls median D max E, quads median F max G"
    std::string detail() const;
    // One line a frame: "wall_ms cpu_ms draw_calls quads"; false when the file cannot be written.
    bool write(const std::string& path) const;

private:
    std::vector<double> m_wallMs;
    std::vector<double> m_frameCpuMs;
    std::vector<unsigned> m_drawCalls, m_quads;
    double m_cpuMs = 0;
    double m_wallStart = 0, m_cpuStart = 0;
};
