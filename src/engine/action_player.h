#pragma once

#include "model/action.h"
#include "model/settings.h"
#include "engine/held_input.h"
#include "engine/pace_clock.h"
#include "engine/stop_signal.h"
#include "humanize/timing.h"
#include "platform/diagnostics.h"
#include "platform/input.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mivora {

// Everything the action player reads or drives, owned by the application.
struct PlayerContext {
    const std::vector<Action>& sequence;
    std::mutex& sequence_lock;
    HeldInput& input;  // presses and releases the actions' keys and buttons
    const Settings& settings;
    Random& random;
    Diagnostics& diagnostics;  // the "Action error" lines
    // Called on the player's thread when a single cycle (repeat off) has ended with the run's signal
    // still clear: it posts the run's disable request.
    std::function<void()> request_disable;
    // What holds, delays and the idle poll are timed by.
    PaceClock& clock = steady_pace_clock();
};

// The player's thread body for one run, watching only that run's signal.
void action_worker(const PlayerContext& ctx, std::shared_ptr<StopSignal> signal);

// The player's polling period while the sequence is empty.
inline constexpr Clock::duration idle_poll = std::chrono::milliseconds(200);

}  // namespace mivora
