#pragma once

#include "model/settings.h"
#include "engine/stop_signal.h"
#include "humanize/random.h"
#include "platform/input.h"

#include <atomic>
#include <memory>
#include <ostream>

namespace mivora {

struct MouseContext {
    const std::atomic<bool>& enabled;
    Mouse& mouse;
    Screen& screen;
    const Settings& settings;
    Random& random;
    std::ostream& out;  // the "Mouse error" lines
};

inline constexpr double mouse_tick_seconds = 0.05;
inline constexpr double mouse_idle_poll_seconds = 0.2;  // pattern "None"

// The mouse emulator's thread body for one run, watching only that run's signal.
void mouse_worker(const MouseContext& ctx, std::shared_ptr<StopSignal> signal);

}  // namespace mivora
