#include "platform/x11/wayland_session.h"

#include <string_view>

namespace mivora::x11 {

bool is_wayland_session(const char* wayland_display, const char* xdg_session_type) {
    if (wayland_display && *wayland_display) return true;
    return xdg_session_type && std::string_view(xdg_session_type) == "wayland";
}

std::string f12_notice(const std::optional<std::string>& desktop_trigger) {
    // XWayland tells an X11 program of keys only while one of its windows has the focus; the
    // desktop's own shortcuts and commands bound to keys work everywhere.
    if (!desktop_trigger)
        return "F12 is heard in X11 windows; elsewhere, bind a key to the command mivora --toggle.";
    if (desktop_trigger->empty()) return "F12 works in every window through the desktop's shortcut for Mivora.";
    return "F12 works in every window through the desktop's shortcut (" + *desktop_trigger + ").";
}

std::string xwayland_notice(const std::string& f12) {
    // Wayland lets no program type into another's window; XWayland's X server hands synthetic
    // input only to the X11 windows it hosts.
    return "Wayland session: Mivora runs through XWayland. Its keys and clicks reach only X11 programs. " + f12;
}

}  // namespace mivora::x11
