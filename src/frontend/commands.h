#pragma once

#include "model/settings.h"
#include "frontend/views.h"

#include <string_view>

namespace mivora {

// Where a window that asks for the desktop's permission (asks_desktop_permission) offers to ask
// again: a menu of the menu bar and its entry.
inline constexpr std::string_view desktop_permission_menu = "Desktop";
inline constexpr std::string_view ask_desktop_permission_entry = "Allow Input to Every Window\u2026";

// Everything a front end can ask of the application. A front end's window is built with this
// surface, binds its widgets to settings(), shows itself through attach(), and calls nothing else.
// Every member runs on the UI thread.
class Commands {
public:
    virtual ~Commands() = default;

    // The "Action Sequence" panel: each reads its inputs from the attached view.
    virtual void add_key() = 0;
    virtual void add_click() = 0;
    virtual void toggle_important() = 0;
    virtual void remove_action() = 0;
    virtual void clear_sequence() = 0;
    virtual void move_up() = 0;
    virtual void move_down() = 0;

    // The Enable button and F12.
    virtual void toggle_enable() = 0;
    // The footer's link.
    virtual void open_donation_page() = 0;
    // Whether input needs the desktop's permission, which the user is asked for (a Wayland session
    // with the RemoteDesktop portal): then the window offers to ask again.
    virtual bool asks_desktop_permission() const = 0;
    // Shows the desktop's dialog asking for that permission, unless it is up or granted already.
    // The window calls it once when it first shows, and again when the user asks.
    virtual void ask_desktop_permission() = 0;
    // The window's close request: stops any run; the window goes next.
    virtual void on_close() = 0;

    // The settings the window's widgets show and edit; the engine reads them at each use.
    virtual Settings& settings() = 0;

    // The window the core draws on from now on: its list, run look, dialogs and status line. A
    // window attaches itself once it is whole and detaches before it goes.
    virtual void attach(MainView& view) = 0;
    virtual void detach(MainView& view) = 0;
};

}  // namespace mivora
