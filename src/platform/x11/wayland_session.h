#pragma once

#include "platform/wayland/input.h"
#include "session.h"

#include <string>

namespace mivora::x11 {

// Whether the desktop session is a Wayland one, from the values of WAYLAND_DISPLAY and
// XDG_SESSION_TYPE (null when unset): a Wayland display is named, or the session says it is
// "wayland".
bool is_wayland_session(const char* wayland_display, const char* xdg_session_type);

// What a user of a Wayland session must know when Mivora reaches the desktop only through
// XWayland, and `why` ("no portal"), said once.
std::string xwayland_notice(const std::string& why);

// How the desktop's keyboard layout types `key`, read from XWayland's copy of it: the compositor
// gives XWayland the layout of its own keyboard. Throws InputError.
wayland::KeyRoute key_route(Session& session, Key key);

}  // namespace mivora::x11
