#pragma once
#include <chrono>
#include <functional>

// Runs step (frames of the test clock, with a little real time for the workers and the servers) until done holds,
// for at most thirty seconds of real time: a loaded machine may need them. True when done held.
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !done() && std::chrono::steady_clock::now() < deadline;)
        step();
    return done();
}
