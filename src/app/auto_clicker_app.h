#pragma once

#include "model/action.h"
#include "model/settings.h"
#include "engine/hotkey_listener.h"
#include "engine/run_control.h"
#include "humanize/random.h"
#include "platform/platform.h"
#include "platform/poster.h"
#include "platform/views.h"
#include "sequence/editor.h"
#include "sequence/key_names.h"

#include <iostream>
#include <mutex>
#include <vector>

namespace mivora {

// The composition root: owns the sequence and its lock, the run state, the settings and the
// platform's adapters, and hands each subsystem exactly what it needs.
class AutoClickerApp {
public:
    struct Views {
        SequenceView& sequence;
        RunView& run;
    };

    AutoClickerApp(Platform& platform, Views views, Poster& poster, Random& random = Random::process(),
                   std::ostream& out = std::cout);
    ~AutoClickerApp();
    AutoClickerApp(const AutoClickerApp&) = delete;
    AutoClickerApp& operator=(const AutoClickerApp&) = delete;

    // Sequence editor commands.
    void add_key() { editor_.add_key(); }
    void add_click() { editor_.add_click(); }
    void toggle_important() { editor_.toggle_important(); }
    void remove_action() { editor_.remove_action(); }
    void clear_sequence() { editor_.clear_sequence(); }
    void move_up() { editor_.move_up(); }
    void move_down() { editor_.move_down(); }

    // Run control.
    void toggle_enable() { run_.toggle_enable(); }
    void enable() { run_.enable(); }
    void disable() { run_.disable(); }

    void start_hotkey_listener() { hotkey_.start(); }
    void open_donation_page();
    // The close request: stops the run; the window goes next.
    void on_close() { disable(); }
    // After the event loop: stops the hotkey thread and waits for every worker to finish its release.
    void shut_down();

    Settings settings;
    const std::vector<Action>& sequence() const { return sequence_; }
    std::mutex& seq_lock() { return seq_lock_; }
    const std::atomic<bool>& enabled() const { return run_.enabled(); }
    const std::shared_ptr<StopSignal>& stop_event() const { return run_.stop_event(); }
    std::size_t running_workers() const { return run_.running_workers(); }

private:
    void action_worker(std::shared_ptr<StopSignal> signal);
    void mouse_worker(std::shared_ptr<StopSignal> signal);

    Platform& platform_;
    Poster& poster_;
    Random& random_;
    std::ostream& out_;
    std::vector<Action> sequence_;
    std::mutex seq_lock_;
    SequenceEditor editor_;
    RunControl run_;
    HotkeyListener hotkey_;
};

}  // namespace mivora
