#include "cursor/mouse_worker.h"

#include "engine/pacer.h"
#include "cursor/patterns.h"

#include <algorithm>
#include <exception>
#include <string>

namespace mivora {
namespace {

void report(const MouseContext& ctx, const std::string& message) {
    ctx.diagnostics.input_failed("Mouse error: " + message);
}

}  // namespace

void mouse_worker(const MouseContext& ctx, std::shared_ptr<StopSignal> signal) {
    PatternState state;
    Rect monitor;
    try {
        state.center = ctx.mouse.position();
        // The monitor the run starts on: the walk stays there even when the user carries the cursor
        // elsewhere, rather than being pulled onto the primary one.
        monitor = ctx.screen.bounds_at(state.center);
    } catch (const std::exception& e) {
        // Without a start point or a screen there is nothing to draw; the run itself goes on.
        report(ctx, e.what());
        return;
    }

    Pacer pacer(*signal, ctx.clock);
    while (!signal->is_set()) {
        const MousePattern pattern = ctx.settings.mouse_pattern.get();
        if (pattern == MousePattern::none) {
            ctx.clock.wait_until(*signal, ctx.clock.now() + mouse_idle_poll);
            continue;
        }
        const int speed = std::max(1, ctx.settings.mouse_speed.get());
        const int radius = std::max(10, ctx.settings.mouse_radius.get());
        try {
            switch (pattern) {
            case MousePattern::random: {
                const auto dx = ctx.random.uniform_int(-speed, speed);
                const auto dy = ctx.random.uniform_int(-speed, speed);
                ctx.mouse.move_to(random_walk_step(ctx.mouse.position(), dx, dy, monitor));
                break;
            }
            case MousePattern::circle:
                ctx.mouse.move_to(circle_step(state, speed, radius));
                break;
            case MousePattern::square:
                ctx.mouse.move_to(square_step(state, speed, radius));
                break;
            case MousePattern::none:
                break;
            }
        } catch (const std::exception& e) {
            report(ctx, e.what());
        }
        pacer.wait(mouse_tick_seconds);
    }
}

}  // namespace mivora
