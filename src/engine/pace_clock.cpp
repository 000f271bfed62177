#include "engine/pace_clock.h"

namespace mivora {
namespace {

class SteadyPaceClock final : public PaceClock {
public:
    Clock::time_point now() override { return Clock::now(); }
    bool wait_until(StopSignal& signal, Clock::time_point deadline) override { return signal.wait_until(deadline); }
};

}  // namespace

PaceClock& steady_pace_clock() {
    static SteadyPaceClock clock;
    return clock;
}

}  // namespace mivora
