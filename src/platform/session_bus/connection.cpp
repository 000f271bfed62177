#include "platform/session_bus/connection.h"

#include <string_view>

namespace mivora::bus {

GDBusConnection* connect_to_session_bus(std::string& problem) {
    g_autoptr(GError) error = nullptr;
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        problem = std::string("no session bus (") + error->message + ")";
        return nullptr;
    }
    if (std::string_view(address).rfind("autolaunch:", 0) == 0) {
        problem = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection) {
        problem = std::string("the session bus cannot be reached (") + error->message + ")";
        return nullptr;
    }
    // The process must not end when the bus goes away: Mivora goes on without it.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

}  // namespace mivora::bus
