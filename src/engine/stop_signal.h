#pragma once

#include "platform/precise_wait.h"

#include <chrono>
#include <memory>

namespace mivora {

using Clock = std::chrono::steady_clock;

// A run's stop signal: a flag that is set once and never cleared, with waits that end at a deadline
// on the monotonic clock or as soon as the flag is set.
class StopSignal {
public:
    // Over the standard library's waits.
    StopSignal();
    // Over a platform's own flag (PreciseWait), for deadlines finer than the system's tick.
    explicit StopSignal(std::unique_ptr<WaitableFlag> flag) : flag_(std::move(flag)) {}
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void set() { flag_->set(); }
    bool is_set() const { return flag_->is_set(); }

    // Each returns is_set() at its end.
    bool wait_until(Clock::time_point deadline) { return flag_->wait_until(deadline); }
    bool wait_for(double seconds);  // zero, negative or NaN returns at once; too large waits until set
    void wait() { flag_->wait(); }  // until set

private:
    std::unique_ptr<WaitableFlag> flag_;
};

// A new, clear signal over `precise` when there is one, otherwise over the standard library.
std::shared_ptr<StopSignal> make_stop_signal(PreciseWait* precise);

// Longest wait, in seconds, that is still waited as a deadline; anything longer waits until set.
inline constexpr double longest_timed_wait = 1e7;

}  // namespace mivora
