#pragma once

#include <chrono>
#include <memory>

namespace mivora {

// A flag that is set once and never cleared, waited on until a deadline of the monotonic clock: the
// primitive under a run's stop signal. Every member is callable from any thread.
class WaitableFlag {
public:
    virtual ~WaitableFlag() = default;
    // Sets the flag and wakes every waiter.
    virtual void set() = 0;
    virtual bool is_set() const = 0;
    // Returns when the flag is set or the deadline has passed, never before it; returns is_set().
    virtual bool wait_until(std::chrono::steady_clock::time_point deadline) = 0;
    // Returns once the flag is set.
    virtual void wait() = 0;
};

// Makes waitable flags whose deadlines are kept more precisely than the standard library keeps them
// on this system (Windows wakes standard waits on its 15.6 ms tick). A platform without such a need
// leaves it out, and the standard library's waits are used.
class PreciseWait {
public:
    virtual ~PreciseWait() = default;
    virtual std::unique_ptr<WaitableFlag> make_flag() = 0;
};

}  // namespace mivora
