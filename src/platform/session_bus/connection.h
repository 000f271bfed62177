#pragma once

#include <gio/gio.h>

#include <string>

namespace mivora::bus {

// A connection of its own to the session bus, or null with the reason in `problem`. Mivora never
// starts a bus itself (D-Bus "autolaunch"): a bus that only Mivora knows of would reach no one.
GDBusConnection* connect_to_session_bus(std::string& problem);

}  // namespace mivora::bus
