#pragma once

#include <functional>
#include <string>

namespace mivora {

// The desktop's permission to send keys, clicks and pointer motion to every window, where the desktop
// asks its user first (a Wayland session's remote-desktop portal). Until it is granted, and after it
// is refused or ended, input goes where it can without it (XWayland's X11 windows).
class DesktopConsent {
public:
    enum class State {
        asking,   // the desktop's dialog is up
        granted,  // input reaches every window
        refused,  // the user said no
        ended,    // the user (or the desktop) ended a granted session
        failed,   // the desktop could not be asked
    };

    virtual ~DesktopConsent() = default;
    // Who hears of each change, with what the user should read about it; called on a thread of the
    // backend. An empty function stops the calls: once it returns, none is under way or will come.
    virtual void on_change(std::function<void(State, const std::string&)> listener) = 0;
    // Shows the desktop's dialog, unless it is up already or permission is granted; returns at once.
    virtual void ask() = 0;
};

}  // namespace mivora
