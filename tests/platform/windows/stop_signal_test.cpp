#include "engine/stop_signal.h"
#include "platform/windows/precise_wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace mivora {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

// A hold is a wait: it may end late, never early. How late it ends is the benchmark's business
// (bench/windows/run), not a test's.
TEST(StopSignalTiming, a_short_wait_never_ends_before_its_time) {
    StopSignal signal{win::WinPreciseWait().make_flag()};  // as the Windows application makes it
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        EXPECT_FALSE(signal.wait_for(0.002));
        EXPECT_GE(Ms(Clock::now() - start).count(), 2.0) << "wait " << i;
    }
}

TEST(StopSignalTiming, set_wakes_every_long_wait_at_once) {
    StopSignal signal{win::WinPreciseWait().make_flag()};  // as the Windows application makes it
    std::vector<double> woken_after(2);
    std::vector<std::thread> waiters;
    const auto start = Clock::now();
    for (double& after : woken_after) {
        waiters.emplace_back([&signal, &after, start] {
            EXPECT_TRUE(signal.wait_for(30.0));
            after = Ms(Clock::now() - start).count();
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto set_at = Ms(Clock::now() - start).count();
    signal.set();
    for (auto& t : waiters) t.join();
    for (double after : woken_after) {
        std::printf("woken %.2f ms after set\n", after - set_at);
        EXPECT_LT(after - set_at, 1000.0);
    }
}

TEST(StopSignalTiming, a_set_signal_returns_at_once_and_wait_returns) {
    StopSignal signal{win::WinPreciseWait().make_flag()};  // as the Windows application makes it
    signal.set();
    const auto start = Clock::now();
    EXPECT_TRUE(signal.wait_for(10.0));
    EXPECT_TRUE(signal.wait_until(Clock::now() + std::chrono::hours(1)));
    signal.wait();
    EXPECT_LT(Ms(Clock::now() - start).count(), 1000.0);
}

}  // namespace
}  // namespace mivora
