#include "app/auto_clicker_app.h"

#include "engine/action_player.h"
#include "model/build_info.h"
#include "cursor/mouse_worker.h"

namespace mivora {

AutoClickerApp::AutoClickerApp(Platform& platform, Poster& poster, ProblemLog& problems, Random& random)
    : platform_(platform),
      held_(*platform.keyboard, *platform.mouse, problems, platform.guardian.get()),
      poster_(poster),
      problems_(problems),
      random_(random),
      editor_(sequence_, sequence_lock_, view_),
      run_(view_, sequence_, settings_.mouse_enabled,
           {[this](auto signal) { action_worker(std::move(signal)); },
            [this](auto signal) { mouse_worker(std::move(signal)); }},
           platform.precise_wait.get(), platform.throttling.get()),
      // F12 lets a hold go from the listener's own thread; the UI thread then disables the run.
      hotkey_(
          *platform.key_listener, poster, [this] { toggle_enable(); }, [this] { run_.stop_at_once(); },
          [this](const std::string& reason) { problems_.warn("F12 is not available: " + reason); }) {
    if (platform.consent) {
        platform.consent->on_change(
            [this](DesktopConsent::State state, const std::string& text) { desktop_permission_changed(state, text); });
    }
}

AutoClickerApp::~AutoClickerApp() {
    // No change of the permission reaches a half-destroyed application.
    if (platform_.consent) platform_.consent->on_change({});
    shut_down();
}

void AutoClickerApp::ask_desktop_permission() {
    if (platform_.consent) platform_.consent->ask();
}

void AutoClickerApp::desktop_permission_changed(DesktopConsent::State state, const std::string& text) {
    using State = DesktopConsent::State;
    if (state == State::ended) {
        // What the session held, the desktop let go of with it; the run stops at once, as F12 stops
        // it, and its end releases what the record holds.
        run_.stop_at_once();
        poster_.post([this] { disable(); });
    }
    if (state == State::refused || state == State::ended || state == State::failed) {
        problems_.notice(text + " To ask again: " + std::string(desktop_permission_menu) + " \u25b8 " +
                          std::string(ask_desktop_permission_entry));
    } else {
        problems_.notice(text);
    }
}

void AutoClickerApp::attach(MainView& view) {
    view_.attach(view);
    problems_.show_in(view, poster_);
}

void AutoClickerApp::detach(MainView& view) {
    view_.detach(view);
    problems_.stop_showing();
}

void AutoClickerApp::shut_down() {
    run_.disable();
    hotkey_.stop();
    run_.join_workers();
    release_all();
}

void AutoClickerApp::open_donation_page() {
    if (platform_.browser) platform_.browser->open("https://" + std::string(DONATION_ADDRESS));
}

void AutoClickerApp::action_worker(std::shared_ptr<StopSignal> signal) {
    const PlayerContext ctx{sequence_, sequence_lock_, held_, settings_, random_, problems_,
                            [this, signal] { poster_.post([this, signal] { run_.disable_request(signal); }); }};
    mivora::action_worker(ctx, std::move(signal));
    // However the run ended, it leaves nothing held; the next run's player starts only after this.
    release_all();
}

void AutoClickerApp::mouse_worker(std::shared_ptr<StopSignal> signal) {
    const MouseContext ctx{held_.mouse(), *platform_.screen, settings_, random_, problems_};
    mivora::mouse_worker(ctx, std::move(signal));
}

void AutoClickerApp::release_all() {
    try {
        held_.release_all();
    } catch (const std::exception& e) {
        problems_.input_failed("Action error (release): " + std::string(e.what()));
    }
}

}  // namespace mivora
