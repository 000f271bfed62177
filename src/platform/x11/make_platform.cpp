#include "platform/platform.h"

#include "display_loss.h"
#include "guardian.h"
#include "key_listener.h"
#include "keyboard.h"
#include "mouse.h"
#include "problems.h"
#include "screen.h"
#include "session.h"
#include "synthetic_presses.h"
#include "wayland_session.h"

#include "platform/wayland/input.h"
#include "platform/wayland/remote_desktop.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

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
        diagnostics.warn("No guardian process (" + problem + "): keys held when Mivora is killed may stay down");
    }
    auto own_f12 = std::make_shared<x11::SyntheticPresses>();
    Platform platform;
    platform.guardian = guardian;
    std::unique_ptr<Keyboard> keyboard = std::make_unique<x11::X11Keyboard>(session, own_f12);
    std::unique_ptr<Mouse> mouse = std::make_unique<x11::X11Mouse>(session);
    platform.screen = std::make_unique<x11::X11Screen>(session);
    platform.key_listener = std::make_unique<x11::X11KeyListener>(own_f12, session->display.name());
    platform.throttling = std::make_unique<NoThrottling>();
    if (x11::is_wayland_session(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"))) {
        // The window stays on XWayland, where the key listener hears F12 typed into it. Input goes
        // through the desktop's RemoteDesktop portal once the user allows it (DesktopConsent), and
        // through XWayland until then.
        platform.window_system = WindowSystem::x11;
        std::unique_ptr<wayland::PortalBus> bus;
        try {
            bus = std::make_unique<wayland::PortalBus>();
        } catch (const std::exception& e) {
            std::cerr << "mivora: " << e.what() << '\n';
        }
        const wayland::PortalOffer offer = wayland::probe_remote_desktop(bus.get());
        if (!offer.missing.empty()) {
            diagnostics.warn(x11::xwayland_notice(offer.missing));
        } else {
            auto portal = std::make_shared<wayland::RemoteDesktop>(std::move(bus), offer.version, diagnostics);
            keyboard = std::make_unique<wayland::PortalKeyboard>(
                std::move(keyboard), portal, [session](Key key) { return x11::key_route(*session, key); });
            mouse = std::make_unique<wayland::PortalMouse>(std::move(mouse), portal);
            platform.consent = portal;
        }
    }
    platform.keyboard = std::move(keyboard);
    platform.mouse = std::move(mouse);
    return platform;
}

}  // namespace mivora
