#include "engine/run_control.h"

#include <utility>

namespace mivora {

RunControl::RunControl(RunView& view, const std::vector<Action>& sequence, const BoolSetting& mouse_enabled,
                       Workers workers, PreciseWait* precise, Throttling* throttling)
    : view_(view),
      sequence_(sequence),
      mouse_enabled_(mouse_enabled),
      bodies_(std::move(workers)),
      precise_(precise),
      throttling_(throttling),
      stop_signal_(std::make_shared<StopSignal>()) {
    stop_signal_->set();  // no run is active
}

RunControl::~RunControl() {
    stop_at_once();
    workers_.join_all();
}

std::shared_ptr<StopSignal> RunControl::stop_signal() const {
    std::lock_guard lock(signal_mutex_);
    return stop_signal_;
}

void RunControl::toggle_enable() {
    if (ui_.enabled) {
        disable();
    } else {
        enable();
    }
}

void RunControl::enable() {
    if (sequence_.empty() && !mouse_enabled_.get()) {
        view_.show_warning("Nothing to do", "Add keys/clicks to the sequence or enable mouse movement.");
        return;
    }
    ui_.enabled = true;
    // Before the workers, so that their first waits are already precise.
    if (throttling_) throttling_->opt_out();
    auto signal = make_stop_signal(precise_);
    {
        std::lock_guard lock(signal_mutex_);
        // A run replaced without a disable would play on with nobody able to stop it.
        stop_signal_->set();
        stop_signal_ = signal;
    }
    // The previous run's player may still be finishing a hold when this run starts. The new player
    // waits for it on its own thread, so that the two never play at once and the UI never blocks;
    // the old one has been stopped and ends within one wait slice.
    auto done = std::make_shared<std::promise<void>>();
    auto previous = std::exchange(ui_.last_player_done, done->get_future().share());
    workers_.start([body = bodies_.player, signal, previous, done] {
        if (previous.valid()) previous.wait();
        body(signal);
        done->set_value();
    });
    if (mouse_enabled_.get() && bodies_.mouse) workers_.start([body = bodies_.mouse, signal] { body(signal); });
    // After the workers: repainting the window takes longer than starting them, and the first press
    // should not wait for it.
    view_.show_run_state(RunState::running);
}

void RunControl::disable() {
    ui_.enabled = false;
    stop_at_once();
    if (throttling_) throttling_->allow();
    view_.show_run_state(RunState::stopped);
}

void RunControl::stop_at_once() {
    std::lock_guard lock(signal_mutex_);
    stop_signal_->set();
}

void RunControl::disable_request(const std::shared_ptr<StopSignal>& run) {
    if (run == stop_signal()) disable();
}

}  // namespace mivora
