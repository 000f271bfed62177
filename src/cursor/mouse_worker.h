#pragma once

#include "model/settings.h"
#include "engine/pace_clock.h"
#include "engine/stop_signal.h"
#include "humanize/random.h"
#include "platform/diagnostics.h"
#include "platform/input.h"

#include <memory>

namespace mivora {

struct MouseContext {
    Mouse& mouse;
    Screen& screen;
    const Settings& settings;
    Random& random;
    Diagnostics& diagnostics;                // the "Mouse error" lines
    PaceClock& clock = steady_pace_clock();  // what the ticks and the idle poll are timed by
};

inline constexpr double mouse_tick_seconds = 0.05;
inline constexpr Clock::duration mouse_idle_poll = std::chrono::milliseconds(200);  // pattern "None"
// How often a move that keeps failing the same way is said again, with the number of repeats.
inline constexpr Clock::duration repeat_line_interval = std::chrono::seconds(5);

// The mouse emulator's thread body for one run, watching only that run's signal.
void mouse_worker(const MouseContext& ctx, std::shared_ptr<StopSignal> signal);

}  // namespace mivora
