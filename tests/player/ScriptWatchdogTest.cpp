#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "player/ScriptWatchdog.h"

namespace {
using namespace std::chrono_literals;
using Cause = ScriptWatchdog::Cause;

// The watchdog watches calls, not frames: calls that come and go are never stopped however long they keep the
// main thread busy together; a call that stays is stopped once the limit has passed; a quit stops the call that
// runs at that moment, and nothing when none runs.
TEST(ScriptWatchdogTest, StopsTheCallThatStaysAndOnQuitTheOneRunning) {
    std::atomic<uint64_t> running{0};
    std::mutex mutex;
    std::vector<std::pair<uint64_t, Cause>> stops;
    auto stopped = [&] {
        std::lock_guard lock(mutex);
        return stops;
    };
    auto waitForStops = [&](size_t count) {
        for (int i = 0; i < 500 && stopped().size() < count; ++i) std::this_thread::sleep_for(10ms);
        return stopped();
    };
    ScriptWatchdog watchdog(
        300ms, [&] { return running.load(); },
        [&](uint64_t call, Cause cause) {
            std::lock_guard lock(mutex);
            stops.emplace_back(call, cause);
        });

    const auto busyUntil = std::chrono::steady_clock::now() + 1s;
    for (uint64_t call = 1; std::chrono::steady_clock::now() < busyUntil; ++call) {
        running = call;
        std::this_thread::sleep_for(1ms);
    }
    running = 0;
    EXPECT_TRUE(stopped().empty());

    running = 5000;
    EXPECT_EQ(waitForStops(1), (std::vector<std::pair<uint64_t, Cause>>{{5000, Cause::Stuck}}));

    running = 0;
    watchdog.stopNow();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stopped().size(), 1u);  // nothing ran

    running = 6000;
    watchdog.stopNow();
    EXPECT_EQ(waitForStops(2).back(), std::make_pair(uint64_t{6000}, Cause::Quit));
    running = 0;
}
}  // namespace
