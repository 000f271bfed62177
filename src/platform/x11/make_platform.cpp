#include "platform/platform.h"

#include "platform/x11/display_loss.h"
#include "platform/x11/guardian.h"
#include "platform/x11/key_listener.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/mouse.h"
#include "platform/x11/problems.h"
#include "platform/x11/screen.h"
#include "platform/x11/session.h"
#include "platform/x11/synthetic_presses.h"
#include "platform/x11/wayland_session.h"

#include "platform/key_listeners.h"
#include "platform/session_bus/bus_key_listener.h"

#include <chrono>
#include <cstdlib>

namespace mivora {

// A program started from a terminal already writes to it.
void connect_standard_streams() {}

// The browser is left empty: on Linux the Qt layer opens addresses.
Platform make_platform(Diagnostics& diagnostics) {
    // The guardian is forked first, while the process has a single thread and no connection.
    auto guardian = x11::Guardian::start();
    x11::exit_when_the_display_is_lost();
    auto session = std::make_shared<x11::Session>(std::string{}, guardian, &diagnostics);
    if (const std::string problem = guardian->wait_until_on_watch(std::chrono::seconds(5)); !problem.empty()) {
        diagnostics.warn(no_guardian_warning(problem));
    }
    auto own_f12 = std::make_shared<x11::SyntheticPresses>();
    Platform platform;
    platform.guardian = guardian;
    platform.keyboard = std::make_unique<x11::X11Keyboard>(session, own_f12);
    platform.mouse = std::make_unique<x11::X11Mouse>(session);
    platform.screen = std::make_unique<x11::X11Screen>(session);
    platform.throttling = std::make_unique<NoThrottling>();
    // F12 from the session bus too: `mivora --toggle` everywhere, and in a Wayland session the
    // desktop's global shortcut, which reaches Mivora when no X11 window has the focus.
    bus::BusKeyListener::Options bus_f12;
    if (x11::is_wayland_session(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
        diagnostics.warn(x11::xwayland_notice());
        platform.window_system = WindowSystem::x11;
        bus_f12.desktop_shortcut = true;
        bus_f12.shortcut_bound = [&diagnostics](const std::string& trigger) {
            diagnostics.warn(x11::xwayland_notice(x11::f12_notice(trigger)));
        };
        bus_f12.shortcut_unbound = [&diagnostics] {
            diagnostics.warn("The desktop removed Mivora's shortcut. " + x11::f12_notice(std::nullopt));
        };
    }
    std::vector<std::unique_ptr<KeyListener>> listeners;
    listeners.push_back(std::make_unique<x11::X11KeyListener>(own_f12, session->display.name()));
    listeners.push_back(std::make_unique<bus::BusKeyListener>(diagnostics, std::move(bus_f12)));
    platform.key_listener = std::make_unique<KeyListeners>(std::move(listeners));
    return platform;
}

}  // namespace mivora
