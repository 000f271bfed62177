#include "platform/wayland/portal.h"

#include <atomic>
#include <future>
#include <stdexcept>

namespace mivora::wayland {

PortalBus::PortalBus() {
    GError* error = nullptr;
    // Where no session bus is named or at its usual place, GIO would start one of its own
    // (autolaunch): a bus with nobody on it, least of all a portal.
    const char* named = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if ((!named || !*named) &&
        !(runtime && *runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS))) {
        throw std::runtime_error("cannot reach the session bus: none is named (DBUS_SESSION_BUS_ADDRESS)");
    }
    // A connection of our own, not the process-wide shared one: its signals and its end are ours.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (!connection_) {
        std::string why = error ? error->message : "no session bus";
        g_clear_error(&error);
        throw std::runtime_error("cannot reach the session bus: " + why);
    }
    // The process goes on when the bus goes away; the portal's users hear of it as errors.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<void> running;
    auto started = running.get_future();
    thread_ = std::thread([this, &running] {
        g_main_context_push_thread_default(context_);
        // Told from inside the loop, so that invoke() never runs ahead of the loop.
        GSource* idle = g_idle_source_new();
        g_source_set_callback(
            idle,
            [](gpointer data) -> gboolean {
                static_cast<std::promise<void>*>(data)->set_value();
                return G_SOURCE_REMOVE;
            },
            &running, nullptr);
        g_source_attach(idle, context_);
        g_source_unref(idle);
        g_main_loop_run(loop_);
        g_main_context_pop_thread_default(context_);
    });
    started.wait();
}

PortalBus::~PortalBus() {
    stop();
    // What was written is sent before the connection goes: a last release must reach the portal.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void PortalBus::stop() {
    if (!thread_.joinable()) return;
    g_main_loop_quit(loop_);
    g_main_context_wakeup(context_);
    thread_.join();
}

void PortalBus::invoke(std::function<void()> work) {
    auto* copy = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        copy, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

int PortalBus::socket_fd() const {
    GIOStream* stream = g_dbus_connection_get_stream(connection_);
    if (!G_IS_SOCKET_CONNECTION(stream)) return -1;
    return g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream)));
}

std::string PortalBus::sender_path_part() const {
    std::string name = g_dbus_connection_get_unique_name(connection_);
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name;
}

std::string new_portal_token() {
    static std::atomic<unsigned> counter{0};
    return "mivora" + std::to_string(++counter);
}

namespace {

// One request under way: owned by the loop's callbacks until its answer has been handed on.
struct PendingRequest {
    PortalBus* bus = nullptr;
    std::function<void(const PortalResponse&)> handler;
    std::string path;
    guint subscription = 0;
    bool done = false;       // the handler has had its answer
    bool call_done = false;  // the method call has returned: the last owner deletes

    void subscribe(const std::string& request_path) {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus->connection(), subscription);
        path = request_path;
        subscription = g_dbus_connection_signal_subscribe(
            bus->connection(), portal_name, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &PendingRequest::on_response, this, nullptr);
    }

    void finish(const PortalResponse& response) {
        if (done) return;
        done = true;
        if (subscription) g_dbus_connection_signal_unsubscribe(bus->connection(), subscription);
        subscription = 0;
        handler(response);
    }

    static void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer data) {
        auto* self = static_cast<PendingRequest*>(data);
        PortalResponse response;
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
            g_variant_get(parameters, "(u@a{sv})", &response.code, &response.results);
        } else {
            response.error = "the portal answered with arguments of the wrong type";
        }
        self->finish(response);
        if (response.results) g_variant_unref(response.results);
        if (self->call_done) delete self;
    }

    static void on_called(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingRequest*>(data);
        self->call_done = true;
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (!reply) {
            gchar* remote = g_dbus_error_get_remote_error(error);
            g_dbus_error_strip_remote_error(error);
            PortalResponse response;
            response.error = error->message;
            if (remote) {
                response.error += std::string(" (") + remote + ")";
                g_free(remote);
            }
            g_error_free(error);
            self->finish(response);
            delete self;
            return;
        }
        const gchar* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        // A portal older than the handle_token option makes up a path of its own.
        if (!self->done && handle && self->path != handle) self->subscribe(handle);
        g_variant_unref(reply);
        if (self->done) delete self;
    }
};

}  // namespace

void call_with_request(PortalBus& bus, const char* interface, const char* method,
                       const std::function<GVariant*(const char* handle_token)>& arguments,
                       std::function<void(const PortalResponse&)> handler) {
    const std::string token = new_portal_token();
    auto* pending = new PendingRequest;
    pending->bus = &bus;
    pending->handler = std::move(handler);
    pending->subscribe(std::string(portal_path) + "/request/" + bus.sender_path_part() + "/" + token);
    // No timeout: the answer of Start waits for the user.
    g_dbus_connection_call(bus.connection(), portal_name, portal_path, interface, method, arguments(token.c_str()),
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr, &PendingRequest::on_called,
                           pending);
}

}  // namespace mivora::wayland
