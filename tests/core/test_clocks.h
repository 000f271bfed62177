#pragma once

#include "engine/pace_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace mivora::test {

// A worker's clock that the test drives: a wait moves time straight to its deadline, so a run plays
// on the test's own thread in no time and every hold and delay can be read exactly. Not thread-safe:
// the worker runs on the test's thread.
class ManualClock final : public PaceClock {
public:
    Clock::time_point now() override { return now_; }

    bool wait_until(StopSignal& signal, Clock::time_point deadline) override {
        waits.push_back(deadline - now_);
        if (!signal.is_set() && deadline > now_) now_ = deadline;
        if (waits.size() > max_waits) {
            ADD_FAILURE() << "the run never stopped";
            signal.set();
        }
        // The test may make this wake late, change a setting or stop the run here.
        if (on_wake) on_wake();
        return signal.is_set();
    }

    void advance(Clock::duration by) { now_ += by; }
    Clock::duration since_start() const { return now_ - start; }

    const Clock::time_point start{};
    std::vector<Clock::duration> waits;  // each wait's length as asked, from when it began
    std::function<void()> on_wake;

private:
    static constexpr std::size_t max_waits = 10000;
    Clock::time_point now_ = start;
};

// The steady clock, counting the waits a worker begins: "the worker has been round its loop n
// times" is a marker a test can wait for, where sleeping would only make it likely.
class CountingClock final : public PaceClock {
public:
    Clock::time_point now() override { return Clock::now(); }
    bool wait_until(StopSignal& signal, Clock::time_point deadline) override {
        {
            std::lock_guard lock(mutex_);
            ++waits_;
        }
        changed_.notify_all();
        return signal.wait_until(deadline);
    }
    // Waits until `n` waits have begun or `timeout` passes; returns whether they had.
    bool wait_for_waits(std::size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return waits_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t waits_ = 0;
};

}  // namespace mivora::test
