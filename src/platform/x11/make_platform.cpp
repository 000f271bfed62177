#include "platform/platform.h"

#include "key_listener.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"
#include "session.h"
#include "synthetic_presses.h"

namespace mivora {

// The browser is left empty: on Linux the Qt layer opens addresses.
Platform make_platform() {
    auto session = std::make_shared<x11::Session>();
    auto own_f12 = std::make_shared<x11::SyntheticPresses>();
    Platform platform;
    platform.keyboard = std::make_unique<x11::X11Keyboard>(session, own_f12);
    platform.mouse = std::make_unique<x11::X11Mouse>(session);
    platform.screen = std::make_unique<x11::X11Screen>(session);
    platform.key_listener = std::make_unique<x11::X11KeyListener>(own_f12, session->display.name());
    return platform;
}

}  // namespace mivora
