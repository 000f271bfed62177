#include "platform/session_bus/shortcut_request.h"

#include <atomic>
#include <memory>

namespace mivora::bus {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";

struct Pending {
    explicit Pending(GDBusConnection* c, ShortcutRequest r) : connection(G_DBUS_CONNECTION(g_object_ref(c))), request(std::move(r)) {}
    ~Pending() { g_object_unref(connection); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // Whichever comes first, the answer or the call's error, is the only one reported.
    bool settle() {
        if (settled) return false;
        settled = true;
        if (subscription) g_dbus_connection_signal_unsubscribe(connection, subscription);
        subscription = 0;
        return true;
    }

    GDBusConnection* connection;
    ShortcutRequest request;
    guint subscription = 0;
    bool settled = false;
};

using PendingBox = std::shared_ptr<Pending>;

void free_box(gpointer data) { delete static_cast<PendingBox*>(data); }

// The path of the Request object the portal makes for this connection and token.
std::string request_path(GDBusConnection* connection, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(connection);
    if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(portal_path) + "/request/" + sender + "/" + token;
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
    const PendingBox pending = *static_cast<PendingBox*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")) || !pending->settle()) return;
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    if (pending->request.answered) pending->request.answered(response, results);
    g_variant_unref(results);
}

void on_called(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingBox> box(static_cast<PendingBox*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply || !(*box)->settle()) return;
    g_dbus_error_strip_remote_error(error);
    if ((*box)->request.failed) (*box)->request.failed(error->message);
}

}  // namespace

std::string shortcut_request_token() {
    static std::atomic<unsigned> next{0};
    return "mivora_shortcut_" + std::to_string(++next);
}

void send_shortcut_request(GDBusConnection* connection, const char* interface, const char* method,
                           GVariant* parameters, const std::string& token, ShortcutRequest request) {
    auto pending = std::make_shared<Pending>(connection, std::move(request));
    const std::string path = request_path(connection, token);
    pending->subscription = g_dbus_connection_signal_subscribe(
        connection, portal_name, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_response,
        new PendingBox(pending), free_box);
    g_dbus_connection_call(connection, portal_name, portal_path, interface, method, parameters,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_called,
                           new PendingBox(pending));
}

}  // namespace mivora::bus
