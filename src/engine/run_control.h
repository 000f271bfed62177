#pragma once

#include "model/action.h"
#include "model/settings.h"
#include "engine/stop_signal.h"
#include "engine/worker_threads.h"
#include "platform/views.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace mivora {

using WorkerBody = std::function<void(std::shared_ptr<StopSignal>)>;

// Starts and stops runs. Every member runs on the UI thread, stop_at_once aside.
class RunControl {
public:
    struct Workers {
        WorkerBody player;  // action_worker, for every run
        WorkerBody mouse;   // mouse_worker, when mouse emulation is on at enable
    };

    RunControl(RunView& view, const std::vector<Action>& sequence, const BoolSetting& mouse_enabled, Workers workers);
    ~RunControl();  // stops the run and joins every worker

    void toggle_enable();
    void enable();
    void disable();
    // From any thread: ends the waits of the run under way, if any, at once, so that a hold is let go
    // without waiting for the UI thread. The run is still running for everything else until the UI
    // thread disables it (the F12 toggle posted right after does).
    void stop_at_once();
    // A run that ended by itself asks to be disabled; dropped unless it is still the current run.
    void disable_request(const std::shared_ptr<StopSignal>& run);

    const std::atomic<bool>& enabled() const { return enabled_; }
    const std::shared_ptr<StopSignal>& stop_event() const { return stop_event_; }

    // Shut-down: waits for every worker; a player inside a hold releases first.
    void join_workers() { workers_.join_all(); }
    std::size_t running_workers() const { return workers_.running(); }

private:
    RunView& view_;
    const std::vector<Action>& sequence_;
    const BoolSetting& mouse_enabled_;
    Workers bodies_;
    std::atomic<bool> enabled_{false};
    std::shared_ptr<StopSignal> stop_event_;  // replaced on the UI thread only, under signal_mutex_
    std::mutex signal_mutex_;
    std::shared_future<void> last_player_done_;  // ready once the latest run's player has returned
    WorkerThreads workers_;
};

}  // namespace mivora
