#pragma once

#include <string>

namespace mivora::x11 {

// Whether the desktop session is a Wayland one, from the values of WAYLAND_DISPLAY and
// XDG_SESSION_TYPE (null when unset): a Wayland display is named, or the session says it is
// "wayland". Mivora then reaches the desktop only through XWayland.
bool is_wayland_session(const char* wayland_display, const char* xdg_session_type);

// What a user of a Wayland session must know, said once.
std::string xwayland_notice();

}  // namespace mivora::x11
