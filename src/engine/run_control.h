#pragma once

#include "model/action.h"
#include "model/settings.h"
#include "engine/stop_signal.h"
#include "engine/worker_threads.h"
#include "platform/throttling.h"
#include "frontend/views.h"

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace mivora {

using WorkerBody = std::function<void(std::shared_ptr<StopSignal>)>;

// Starts and stops runs. A run is stopped in one way only: its stop signal is set. Its workers watch
// that signal alone. Every member runs on the UI thread, stop_at_once and stop_signal aside.
class RunControl {
public:
    struct Workers {
        WorkerBody player;  // action_worker, for every run
        WorkerBody mouse;   // mouse_worker, when mouse emulation is on at enable
    };

    // `precise` makes the runs' stop signals when the platform has finer waits than the standard
    // library's; `throttling` is opted out of while a run is active. Either may be null.
    RunControl(RunView& view, const std::vector<Action>& sequence, const BoolSetting& mouse_enabled, Workers workers,
               PreciseWait* precise = nullptr, Throttling* throttling = nullptr);
    ~RunControl();  // stops the run and joins every worker

    void toggle_enable();
    void enable();
    void disable();
    // From any thread: sets the signal of the run under way, if any, so that a hold is let go
    // without waiting for the UI thread. The window shows the run as running until the UI thread
    // disables it (the F12 toggle posted right after does).
    void stop_at_once();
    // A run that ended by itself asks to be disabled; dropped unless it is still the current run.
    void disable_request(const std::shared_ptr<StopSignal>& run);

    // Whether a run is active, as the window shows it.
    bool enabled() const { return ui_.enabled; }
    // The current run's signal; set when no run is active. From any thread.
    std::shared_ptr<StopSignal> stop_signal() const;

    // Shut-down: waits for every worker; a player inside a hold releases first.
    void join_workers() { workers_.join_all(); }
    std::size_t running_workers() const { return workers_.running(); }

private:
    // What the UI thread alone reads and writes.
    struct UiThreadState {
        bool enabled = false;
        std::shared_future<void> last_player_done;  // ready once the latest run's player has returned
    };

    RunView& view_;
    const std::vector<Action>& sequence_;
    const BoolSetting& mouse_enabled_;
    Workers bodies_;
    PreciseWait* precise_;
    Throttling* throttling_;
    UiThreadState ui_;
    // Replaced by the UI thread, set from any thread: always under signal_mutex_.
    mutable std::mutex signal_mutex_;
    std::shared_ptr<StopSignal> stop_signal_;
    WorkerThreads workers_;
};

}  // namespace mivora
