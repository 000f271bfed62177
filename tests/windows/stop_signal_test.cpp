#include "engine/stop_signal.h"
#include "platform/windows/win_precise_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace mivora {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

// The precision of short holds: with the 15.6 ms system tick a 2 ms wait would take about 15 ms.
TEST(StopSignalTiming, a_two_millisecond_wait_is_not_stretched_to_the_system_tick) {
    StopSignal signal{win::WinPreciseWait().make_flag()};  // as the Windows application makes it
    std::vector<double> waits;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        EXPECT_FALSE(signal.wait_for(0.002));
        waits.push_back(Ms(Clock::now() - start).count());
    }
    std::sort(waits.begin(), waits.end());
    std::printf("2 ms waits: min %.2f ms, median %.2f ms, max %.2f ms\n", waits.front(), waits[10], waits.back());
    EXPECT_GE(waits.front(), 2.0);  // never short
    EXPECT_LT(waits[10], 12.0);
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
