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

#include "platform/wayland/input.h"
#include "platform/wayland/remote_desktop.h"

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
    std::unique_ptr<Keyboard> keyboard = std::make_unique<x11::X11Keyboard>(session, own_f12);
    std::unique_ptr<Mouse> mouse = std::make_unique<x11::X11Mouse>(session);
    platform.screen = std::make_unique<x11::X11Screen>(session);
    platform.throttling = std::make_unique<NoThrottling>();
    // F12 from the session bus too: `mivora --toggle` everywhere, and in a Wayland session the
    // desktop's global shortcut, which reaches Mivora when no X11 window has the focus.
    bus::BusKeyListener::Options bus_f12;
    if (x11::is_wayland_session(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
        // The window stays on XWayland, where the key listener hears F12 typed into it. Input goes
        // through the desktop's RemoteDesktop portal once the user allows it (DesktopConsent), and
        // through XWayland until then.
        platform.window_system = WindowSystem::x11;
        bus_f12.desktop_shortcut = true;
        bus_f12.shortcut_bound = [&diagnostics](const std::string& trigger) {
            diagnostics.warn(x11::f12_notice(trigger));
        };
        bus_f12.shortcut_unbound = [&diagnostics] {
            diagnostics.warn("The desktop removed Mivora's shortcut. " + x11::f12_notice(std::nullopt));
        };
        std::unique_ptr<wayland::PortalBus> bus;
        try {
            bus = std::make_unique<wayland::PortalBus>();
        } catch (const std::exception&) {
            // No session bus, so no portal: the notice below says so.
        }
        const wayland::PortalOffer offer = wayland::probe_remote_desktop(bus.get());
        if (!offer.missing.empty()) {
            diagnostics.warn(x11::xwayland_notice(offer.missing));
        } else {
            diagnostics.warn(x11::f12_notice(std::nullopt));
            auto portal = std::make_shared<wayland::RemoteDesktop>(std::move(bus), offer.version, diagnostics);
            // Some desktops (KDE Plasma 5.27) keep down what a session held when its client is
            // killed: the guardian keeps a copy of the connection and releases through it.
            portal->on_session([guardian](int bus_socket, const std::string& handle) {
                guardian->watch_portal_session(bus_socket, handle);
            });
            keyboard = std::make_unique<wayland::PortalKeyboard>(
                std::move(keyboard), portal, [session](Key key) { return x11::key_route(*session, key); });
            mouse = std::make_unique<wayland::PortalMouse>(std::move(mouse), portal);
            platform.consent = portal;
        }
    }
    std::vector<std::unique_ptr<KeyListener>> listeners;
    listeners.push_back(std::make_unique<x11::X11KeyListener>(own_f12, session->display.name()));
    listeners.push_back(std::make_unique<bus::BusKeyListener>(diagnostics, std::move(bus_f12)));
    platform.key_listener = std::make_unique<KeyListeners>(std::move(listeners));
    platform.keyboard = std::move(keyboard);
    platform.mouse = std::move(mouse);
    return platform;
}

}  // namespace mivora
