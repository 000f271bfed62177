#pragma once

#include "engine/pace_clock.h"
#include "engine/stop_signal.h"

namespace mivora {

// Keeps a worker on schedule: each wait ends at the previous wait's deadline plus its duration, so
// the time spent between waits (pressing a key, reading settings) never adds up. If the schedule
// has fallen more than `max_lag` behind (the machine stalled), it restarts from now rather than
// catching up in a burst.
//
// A hold is the exception: it is what the user asked a key to stay down for, so it is timed from the
// moment the press was actually sent, never from when it was due. A late press therefore releases
// late by as much, and the wait after the release absorbs that lateness to keep the schedule.
class Pacer {
public:
    static constexpr Clock::duration max_lag = std::chrono::milliseconds(50);

    explicit Pacer(StopSignal& signal, PaceClock& clock = steady_pace_clock())
        : signal_(signal), clock_(clock), mark_(clock.now()) {}

    // Waits `seconds` past the schedule (zero, negative or NaN: no wait). Returns false when the
    // signal is set.
    bool wait(double seconds);

    // Call right after the press returns: waits `seconds` from now, and moves the schedule on by
    // `seconds` from where the press was due. Returns false when the signal is set.
    bool hold(double seconds);

private:
    // Brings the schedule up to `now` when it has fallen more than max_lag behind.
    void restart_if_stalled(Clock::time_point now);

    StopSignal& signal_;
    PaceClock& clock_;
    Clock::time_point mark_;  // when the schedule says the current step began
};

}  // namespace mivora
