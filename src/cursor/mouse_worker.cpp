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

// A lasting failure fails at every tick, twenty times a second. Its first line goes out at once;
// repeats of the same message are counted and said in one line every repeat_line_interval, and
// whatever is left to say when the message changes or the run ends.
class RepeatedFailures {
public:
    explicit RepeatedFailures(const MouseContext& ctx) : ctx_(ctx) {}
    ~RepeatedFailures() { say_repeats(); }
    RepeatedFailures(const RepeatedFailures&) = delete;
    RepeatedFailures& operator=(const RepeatedFailures&) = delete;

    void failed(const std::string& message) {
        const Clock::time_point now = ctx_.clock.now();
        if (message != message_) {
            say_repeats();
            message_ = message;
            report(ctx_, message);
            last_line_ = now;
            return;
        }
        ++repeats_;
        if (now - last_line_ >= repeat_line_interval) {
            say_repeats();
            last_line_ = now;
        }
    }

private:
    void say_repeats() {
        if (repeats_ == 0) return;
        report(ctx_, message_ + " (" + std::to_string(repeats_) + (repeats_ == 1 ? " more time)" : " more times)"));
        repeats_ = 0;
    }

    const MouseContext& ctx_;
    std::string message_;
    long long repeats_ = 0;
    Clock::time_point last_line_{};
};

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
    RepeatedFailures failures(ctx);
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
            failures.failed(e.what());
        }
        pacer.wait(mouse_tick_seconds);
    }
}

}  // namespace mivora
