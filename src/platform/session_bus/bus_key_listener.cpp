#include "platform/session_bus/bus_key_listener.h"

#include "platform/session_bus/connection.h"
#include "platform/session_bus/desktop_shortcut.h"
#include "platform/session_bus/names.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <utility>

namespace mivora::bus {
namespace {

constexpr const char* introspection = R"(
<node>
  <interface name="io.github.mivora.Mivora">
    <method name="Toggle"/>
  </interface>
</node>)";

// What the bus's callbacks need, alive for the whole of run().
struct Service {
    const KeyListener::Reports* reports;
    Diagnostics* diagnostics;
    bool acquired = false;
    bool listening = false;
};

void press_f12(const Service& service) { service.reports->on_press(Key::named(NamedKey::f12)); }

void say_listening(Service& service) {
    if (std::exchange(service.listening, true)) return;
    if (service.reports->on_listening) service.reports->on_listening();
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
    if (std::string_view(method) == toggle_method) press_f12(*static_cast<Service*>(data));
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};

}  // namespace

BusKeyListener::BusKeyListener(Diagnostics& diagnostics, Options options)
    : diagnostics_(diagnostics), options_(std::move(options)) {}

void BusKeyListener::run(const Reports& reports) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    {
        std::lock_guard lock(mutex_);
        context_ = context;
    }

    Service service{&reports, &diagnostics_};
    std::string problem;
    GDBusConnection* connection = stopping_.load() ? nullptr : connect_to_session_bus(problem);
    guint object = 0;
    guint name = 0;
    std::optional<DesktopShortcut> shortcut;
    if (connection) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(introspection, &error);
        object = g_dbus_connection_register_object(connection, object_path, node->interfaces[0], &vtable, &service,
                                                   nullptr, &error);
        if (!object) problem = error->message;
    }
    if (object) {
        // Without DO_NOT_QUEUE a second Mivora waits for the name; GDBus reports that wait as the
        // name lost, and reports it acquired when the first Mivora lets it go.
        name = g_bus_own_name_on_connection(
            connection, app_id, G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) {
                auto* service = static_cast<Service*>(data);
                service->acquired = true;
                say_listening(*service);
            },
            [](GDBusConnection*, const gchar*, gpointer data) {
                auto* service = static_cast<Service*>(data);
                if (service->acquired) return;
                service->diagnostics->warn(
                    "Another Mivora is running: mivora --toggle starts and stops its runs, and this one's once it "
                    "ends");
                say_listening(*service);
            },
            &service, nullptr);
        if (options_.desktop_shortcut) {
            shortcut.emplace(connection,
                             DesktopShortcut::Handlers{
                                 options_.shortcut_bound,
                                 [&service] { press_f12(service); },
                                 options_.shortcut_unbound,
                                 [this](const std::string& reason) {
                                     diagnostics_.warn("F12 through the desktop's shortcuts is not available: " +
                                                       reason);
                                 },
                             });
            shortcut->start();
        }
    } else if (!problem.empty()) {
        diagnostics_.warn("mivora --toggle cannot reach this Mivora: " + problem);
        say_listening(service);  // as well as it ever will
    }

    while (!stopping_.load()) g_main_context_iteration(context, TRUE);

    shortcut.reset();
    if (name) g_bus_unown_name(name);
    if (object) g_dbus_connection_unregister_object(connection, object);
    if (connection) {
        // Gives the name back at once, for a Mivora waiting in the queue.
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    {
        std::lock_guard lock(mutex_);
        context_ = nullptr;
    }
    g_main_context_pop_thread_default(context);
    // Callbacks of calls still under way were queued on the context: let them go with it.
    while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
    g_main_context_unref(context);
}

void BusKeyListener::stop() {
    stopping_.store(true);
    std::lock_guard lock(mutex_);
    if (context_) g_main_context_wakeup(static_cast<GMainContext*>(context_));
}

}  // namespace mivora::bus
