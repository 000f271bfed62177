// The waits every platform's stop signal shares; wait_until and wait are its own.
#include "engine/stop_signal.h"

namespace mivora {

bool StopSignal::wait_for(double seconds) {
    if (!(seconds > 0)) return is_set();
    if (!(seconds < longest_timed_wait)) {
        wait();
        return true;
    }
    const auto duration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return wait_until(Clock::now() + duration);
}

void wait_interruptible(StopSignal& signal, double seconds) { signal.wait_for(seconds); }

}  // namespace mivora
