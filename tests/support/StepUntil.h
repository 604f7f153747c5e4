#pragma once
#include <chrono>
#include <functional>

#ifndef TOVA_TEST_TIME_SCALE
#define TOVA_TEST_TIME_SCALE 1
#endif

// Runs step (frames of the test clock, with a little real time for the workers and the servers) until done holds,
// for at most thirty seconds of real time (a loaded machine may need them; longer under an emulator). True when
// done held.
inline bool stepUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30 * TOVA_TEST_TIME_SCALE);
         !done() && std::chrono::steady_clock::now() < deadline;)
        step();
    return done();
}
