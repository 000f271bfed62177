#include "engine/action_player.h"

#include "engine/pacer.h"

#include <exception>
#include <string>

namespace mivora {
namespace {

void report(const PlayerContext& ctx, const Action& action, const std::string& message) {
    ctx.diagnostics.input_failed("Action error (" + action.name + "): " + message);
}

// Press, hold, release; with no hold, both go out together. Whatever fails, the key or button is
// released before this returns.
void play(const PlayerContext& ctx, Pacer& pacer, const Action& action, double dwell) {
    try {
        if (dwell > 0) {
            ctx.input.press(action.input);
            pacer.hold(dwell);
            ctx.input.release(action.input);
        } else {
            ctx.input.tap(action.input);
        }
    } catch (const std::exception& e) {
        report(ctx, action, e.what());
        try {
            ctx.input.release(action.input);
        } catch (...) {
        }
    }
}

}  // namespace

void action_worker(const PlayerContext& ctx, std::shared_ptr<StopSignal> signal) {
    Humanizer humanizer(ctx.settings, ctx.random);
    Pacer pacer(*signal, ctx.clock);
    std::vector<Action> snapshot;
    while (!signal->is_set()) {
        {
            std::lock_guard lock(ctx.sequence_lock);
            snapshot = ctx.sequence;
        }
        if (snapshot.empty()) {
            ctx.clock.wait_until(*signal, ctx.clock.now() + idle_poll);
            continue;
        }
        const double pause = humanizer.maybe_break();
        if (pause > 0 && !pacer.wait(pause)) return;

        for (const Action& action : snapshot) {
            if (signal->is_set()) break;
            if (action.important) {
                const double think = humanizer.thinking_pause();
                if (think > 0 && !pacer.wait(think)) break;
            }
            play(ctx, pacer, action, humanizer.humanized_dwell(action.base_duration));
            pacer.wait(humanizer.humanized_delay(ctx.settings.cycle_delay.get()));
        }

        if (!ctx.settings.repeat.get()) {
            if (!signal->is_set()) ctx.request_disable();
            return;
        }
    }
}

}  // namespace mivora
