#pragma once

#include "engine/stop_signal.h"

namespace mivora {

// The time a worker keeps its schedule by, and its waits on that time: the steady clock and the stop
// signal's own waits in the product; a test drives a clock of its own so that lateness and holds
// can be checked to the nanosecond without sleeping.
class PaceClock {
public:
    virtual ~PaceClock() = default;
    virtual Clock::time_point now() = 0;
    // Waits until `deadline` or until `signal` is set, whichever comes first; returns signal.is_set().
    virtual bool wait_until(StopSignal& signal, Clock::time_point deadline) = 0;
};

// The steady clock and the signal's waits. Shared by every worker; it has no state.
PaceClock& steady_pace_clock();

}  // namespace mivora
