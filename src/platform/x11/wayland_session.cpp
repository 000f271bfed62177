#include "platform/x11/wayland_session.h"

#include <string_view>

namespace mivora::x11 {

bool is_wayland_session(const char* wayland_display, const char* xdg_session_type) {
    if (wayland_display && *wayland_display) return true;
    return xdg_session_type && std::string_view(xdg_session_type) == "wayland";
}

std::string xwayland_notice() {
    // Wayland lets no program type into another's window; XWayland's X server hands synthetic
    // input only to the X11 windows it hosts, and tells an X11 program of keys only while one of
    // them has the focus.
    return "Wayland session: Mivora runs through XWayland. Its keys and clicks reach only X11 programs, and F12 is "
           "heard only while an X11 window has the focus.";
}

}  // namespace mivora::x11
