#pragma once

#include "platform/browser.h"
#include "platform/desktop_consent.h"
#include "platform/diagnostics.h"
#include "platform/guardian.h"
#include "platform/input.h"
#include "platform/key_listener.h"
#include "platform/precise_wait.h"
#include "platform/throttling.h"

#include <memory>

namespace mivora {

// Where the front end's window must live: where its toolkit chooses, or on the X server the backend
// types into (XWayland, in a Wayland session), so that F12 typed into the window reaches the listener.
enum class WindowSystem { any, x11 };

// The outside world as the application sees it. Which adapters fill it is decided by make_platform.
struct Platform {
    // First, so that it goes last: it is told Mivora is done only once nothing can press any more.
    // Empty when no guardian could be started.
    std::shared_ptr<Guardian> guardian;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<KeyListener> key_listener;
    std::unique_ptr<Browser> browser;
    std::unique_ptr<PreciseWait> precise_wait;  // null: the standard library's waits are precise enough
    std::unique_ptr<Throttling> throttling;  // may be empty: nothing to opt out of
    // Empty where input needs no one's leave (X11, Windows); the keyboard and mouse hold it too.
    std::shared_ptr<DesktopConsent> consent;
    WindowSystem window_system = WindowSystem::any;
};

// Where the system leaves a windowed program's standard output and error unconnected (Windows),
// connects them to the console of the terminal it was started from, if any. Call first in main,
// before anything is written.
void connect_standard_streams();

// The real adapters of the platform this build targets; what they cannot do as they should is
// reported to `diagnostics`. Throws InputError when the input backend cannot be opened (no display).
Platform make_platform(Diagnostics& diagnostics);

}  // namespace mivora
