#pragma once

#include <chrono>
#include <memory>

namespace mivora {

using Clock = std::chrono::steady_clock;

// A run's stop signal: a flag that is set once and never cleared, with waits that end at a deadline
// on the monotonic clock or as soon as the flag is set.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void set();
    bool is_set() const;

    // Each returns is_set() at its end.
    bool wait_until(Clock::time_point deadline);
    bool wait_for(double seconds);  // zero, negative or NaN returns at once; too large waits until set
    void wait();                    // until set

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Longest wait, in seconds, that is still waited as a deadline; anything longer waits until set.
inline constexpr double longest_timed_wait = 1e7;

// The stoppable wait of the action player: returns after `seconds` or as soon as the signal is set.
void wait_interruptible(StopSignal& signal, double seconds);

}  // namespace mivora
