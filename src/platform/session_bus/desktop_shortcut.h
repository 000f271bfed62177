#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

namespace mivora::bus {

// F12 through the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts: KDE
// Plasma 5.27 and later, GNOME 48 and later): one session with one shortcut, "toggle", whose
// preferred trigger is F12. A portal without the interface (no `version` property) is left alone,
// quietly. Everything runs on the thread-default main context of the thread that calls start(),
// which must go on iterating it.
class DesktopShortcut {
public:
    struct Handlers {
        std::function<void(const std::string& trigger)> bound;  // the trigger as the desktop names it
        std::function<void()> activated;                        // the shortcut was pressed
        std::function<void()> unbound;                          // the desktop closed the session
        std::function<void(const std::string& reason)> failed;  // a D-Bus or portal error
    };

    DesktopShortcut(GDBusConnection* connection, Handlers handlers);
    ~DesktopShortcut();  // no handler is called afterwards
    DesktopShortcut(const DesktopShortcut&) = delete;
    DesktopShortcut& operator=(const DesktopShortcut&) = delete;

    void start();

    struct Conversation;

private:
    std::shared_ptr<Conversation> conversation_;
};

}  // namespace mivora::bus
