#pragma once

#include "engine/stop_signal.h"

namespace mivora {

// Keeps a worker on schedule: each wait ends at the previous wait's deadline plus its duration, so
// the time spent between waits (pressing a key, reading settings) never adds up. If the schedule
// has fallen more than `max_lag` behind (the machine stalled), it restarts from now rather than
// catching up in a burst.
class Pacer {
public:
    static constexpr Clock::duration max_lag = std::chrono::milliseconds(50);

    explicit Pacer(StopSignal& signal) : signal_(signal), mark_(Clock::now()) {}

    // Waits `seconds` past the schedule (zero, negative or NaN: no wait). Returns false when the
    // signal is set.
    bool wait(double seconds);

private:
    StopSignal& signal_;
    Clock::time_point mark_;
};

}  // namespace mivora
