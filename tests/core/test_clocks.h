#pragma once

#include "engine/pace_clock.h"

#include <gtest/gtest.h>

#include <functional>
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

}  // namespace mivora::test
