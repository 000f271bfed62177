#include "platform/x11/wayland_session.h"

#include "platform/x11/keyboard_map.h"
#include "platform/x11/keysyms.h"

#include <X11/keysym.h>

#include <mutex>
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

std::string xwayland_notice(const std::string& why, const std::string& f12) {
    // Wayland lets no program type into another's window; XWayland's X server hands synthetic
    // input only to the X11 windows it hosts.
    return "Wayland session (" + why + "): Mivora runs through XWayland. Its keys and clicks reach only X11 "
           "programs. " + f12;
}


wayland::KeyRoute key_route(Session& session, Key key) {
    // X key codes are evdev's plus 8.
    constexpr unsigned evdev_offset = 8;
    std::lock_guard lock(session.mutex);
    const KeyboardMap map(session.display.get());
    wayland::KeyRoute route;
    if (key.is_named()) {
        const KeySym sym = named_key_keysym(key.named_key());
        if (sym == NoSymbol) throw InputError("Cannot press key number " + std::to_string(key.code) + ": no such key");
        route.keysym = static_cast<std::uint32_t>(sym);
        if (const auto code = map.find_keysym(sym); code && *code >= evdev_offset) route.evdev_code = *code - evdev_offset;
        return route;
    }
    const char32_t c = key.character_value();
    const KeySym sym = character_keysym(c);
    route.keysym = static_cast<std::uint32_t>(sym);
    if (const auto place = map.find_character(c); place && place->code >= evdev_offset) {
        route.evdev_code = place->code - evdev_offset;
        route.shift = place->shift;
        return route;
    }
    if (sym == NoSymbol) throw InputError("Cannot type " + describe_character(c) + ": no key symbol stands for it");
    return route;
}

}  // namespace mivora::x11
