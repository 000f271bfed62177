#pragma once

#include "app/attached_view.h"
#include "frontend/commands.h"
#include "app/problem_log.h"
#include "engine/held_input.h"
#include "engine/hotkey_listener.h"
#include "engine/run_control.h"
#include "humanize/random.h"
#include "model/action.h"
#include "model/settings.h"
#include "platform/platform.h"
#include "frontend/poster.h"
#include "sequence/editor.h"

#include <mutex>
#include <vector>

namespace mivora {

// The composition root: owns the sequence and its lock, the run state, the settings and the
// platform's adapters, and hands each subsystem exactly what it needs. Front ends reach it through
// Commands alone.
class AutoClickerApp final : public Commands {
public:
    AutoClickerApp(Platform& platform, Poster& poster, ProblemLog& problems, Random& random = Random::process());
    ~AutoClickerApp() override;
    AutoClickerApp(const AutoClickerApp&) = delete;
    AutoClickerApp& operator=(const AutoClickerApp&) = delete;

    void add_key() override { editor_.add_key(); }
    void add_click() override { editor_.add_click(); }
    void toggle_important() override { editor_.toggle_important(); }
    void remove_action() override { editor_.remove_action(); }
    void clear_sequence() override { editor_.clear_sequence(); }
    void move_up() override { editor_.move_up(); }
    void move_down() override { editor_.move_down(); }
    void toggle_enable() override { run_.toggle_enable(); }
    void open_donation_page() override;
    void on_close() override { disable(); }
    bool asks_desktop_permission() const override { return platform_.consent != nullptr; }
    void ask_desktop_permission() override;
    Settings& settings() override { return settings_; }
    void attach(MainView& view) override;
    void detach(MainView& view) override;

    void enable() { run_.enable(); }
    void disable() { run_.disable(); }
    // Starts the system-wide F12 listener; a listener that cannot listen is reported as a problem.
    void start_hotkey_listener() { hotkey_.start(); }
    // After the event loop: stops the hotkey thread and waits for every worker to finish its release.
    void shut_down();

    const std::vector<Action>& sequence() const { return sequence_; }
    std::mutex& sequence_lock() { return sequence_lock_; }
    bool enabled() const { return run_.enabled(); }
    std::shared_ptr<StopSignal> stop_signal() const { return run_.stop_signal(); }
    std::size_t running_workers() const { return run_.running_workers(); }

private:
    void action_worker(std::shared_ptr<StopSignal> signal);
    void mouse_worker(std::shared_ptr<StopSignal> signal);
    void release_all();
    // On the consent's thread.
    void desktop_permission_changed(DesktopConsent::State state, const std::string& text);

    Platform& platform_;
    // Everything the workers press goes through it; declared before them, so it outlives them.
    HeldInput held_;
    Poster& poster_;
    ProblemLog& problems_;
    Random& random_;
    Settings settings_;
    AttachedView view_;
    std::vector<Action> sequence_;
    std::mutex sequence_lock_;
    SequenceEditor editor_;
    RunControl run_;
    HotkeyListener hotkey_;
};

}  // namespace mivora
