#pragma once

#include "platform/wayland/input.h"
#include "platform/x11/session.h"

#include <optional>
#include <string>

namespace mivora::x11 {

// Whether the desktop session is a Wayland one, from the values of WAYLAND_DISPLAY and
// XDG_SESSION_TYPE (null when unset): a Wayland display is named, or the session says it is
// "wayland".
bool is_wayland_session(const char* wayland_display, const char* xdg_session_type);

// How F12 reaches Mivora in a Wayland session: in X11 windows and through a key bound to
// `mivora --toggle`; in every window once the desktop has bound its shortcut, to `desktop_trigger`
// as the desktop names it (possibly empty).
std::string f12_notice(const std::optional<std::string>& desktop_trigger);

// What a user of a Wayland session must know when Mivora reaches the desktop only through
// XWayland, and `why` ("no portal"), said once; `f12` is f12_notice's sentence.
std::string xwayland_notice(const std::string& why, const std::string& f12 = f12_notice(std::nullopt));

// How the desktop's keyboard layout types `key`, read from XWayland's copy of it: the compositor
// gives XWayland the layout of its own keyboard. Throws InputError.
wayland::KeyRoute key_route(Session& session, Key key);

}  // namespace mivora::x11
