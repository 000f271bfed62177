#include "platform/toggle_command.h"

#include "platform/session_bus/connection.h"
#include "platform/session_bus/names.h"

#include <string>

namespace mivora {

int send_toggle(std::ostream& err) {
    std::string problem;
    g_autoptr(GDBusConnection) connection = bus::connect_to_session_bus(problem);
    if (!connection) {
        err << "mivora --toggle: Mivora is not running: " << problem << '\n';
        return 1;
    }
    g_autoptr(GError) error = nullptr;
    // No activation: a Toggle must never start a Mivora (that is what F12 in a window is for).
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection, bus::app_id, bus::object_path, bus::interface_name, bus::toggle_method, nullptr,
        G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr, &error);
    if (reply) return 0;
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        err << "mivora --toggle: Mivora is not running\n";
    } else {
        g_dbus_error_strip_remote_error(error);
        err << "mivora --toggle: the running Mivora did not answer: " << error->message << '\n';
    }
    return 1;
}

}  // namespace mivora
