#pragma once

#include "model/settings.h"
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
    Diagnostics& diagnostics;  // the "Mouse error" lines
};

inline constexpr double mouse_tick_seconds = 0.05;
inline constexpr double mouse_idle_poll_seconds = 0.2;  // pattern "None"

// The mouse emulator's thread body for one run, watching only that run's signal.
void mouse_worker(const MouseContext& ctx, std::shared_ptr<StopSignal> signal);

}  // namespace mivora
