#include "platform/session_bus/desktop_shortcut.h"

#include "platform/session_bus/names.h"
#include "platform/session_bus/shortcut_request.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mivora::bus {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* shortcuts_interface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* shortcut_id = "toggle";

// The one shortcut, as CreateSession (read by KDE Plasma 5.27) and BindShortcuts take it.
GVariant* shortcut_list() {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string("Start or stop a run"));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string("F12"));
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&list, "(sa{sv})", shortcut_id, &properties);
    return g_variant_builder_end(&list);
}

// The trigger the desktop reports for the shortcut in a BindShortcuts answer; empty when the
// shortcut is not among those bound.
std::optional<std::string> bound_trigger(GVariant* results) {
    g_autoptr(GVariant) shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
    if (!shortcuts) return std::nullopt;
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        g_autoptr(GVariant) owned = properties;
        if (std::string_view(id) != shortcut_id) continue;
        const gchar* trigger = nullptr;
        if (g_variant_lookup(owned, "trigger_description", "&s", &trigger)) return std::string(trigger);
        return std::string();
    }
    return std::nullopt;
}

}  // namespace

struct DesktopShortcut::Conversation : std::enable_shared_from_this<Conversation> {
    Conversation(GDBusConnection* c, Handlers h) : connection(G_DBUS_CONNECTION(g_object_ref(c))), handlers(std::move(h)) {}
    ~Conversation() {
        for (const guint id : subscriptions) g_dbus_connection_signal_unsubscribe(connection, id);
        close_session();
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }

    // A session the desktop would keep for nothing: refused, or Mivora is done with it.
    void close_session() {
        if (session.empty()) return;
        g_dbus_connection_call(connection, portal_name, session.c_str(), "org.freedesktop.portal.Session", "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        session.clear();
    }

    // A callback that does nothing once the conversation has gone.
    template <typename F>
    auto guarded(F f) {
        return [weak = weak_from_this(), f](auto&&... args) {
            if (auto self = weak.lock()) f(*self, std::forward<decltype(args)>(args)...);
        };
    }

    void fail(const std::string& reason) {
        if (handlers.failed) handlers.failed(reason);
    }

    void start() {
        // A program outside a sandbox names its application to portals of version 1.19 and later,
        // before any other call; earlier portals do not know the call, which is fine.
        g_dbus_connection_call(connection, portal_name, portal_path, "org.freedesktop.host.portal.Registry", "Register",
                               g_variant_new("(sa{sv})", app_id, nullptr), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                               nullptr, nullptr, nullptr);
        auto* box = new std::weak_ptr<Conversation>(weak_from_this());
        g_dbus_connection_call(
            connection, portal_name, portal_path, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", shortcuts_interface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<std::weak_ptr<Conversation>> weak(static_cast<std::weak_ptr<Conversation>*>(data));
                g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                // No portal, or a portal without the interface: F12 stays where it is heard already.
                if (auto self = weak->lock(); self && reply) self->create_session();
            },
            box);
    }

    void create_session() {
        const std::string token = shortcut_request_token();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token",
                              g_variant_new_string(shortcut_request_token().c_str()));
        g_variant_builder_add(&options, "{sv}", "shortcuts", shortcut_list());
        send_shortcut_request(connection, shortcuts_interface, "CreateSession", g_variant_new("(a{sv})", &options),
                              token,
                              {guarded([](Conversation& self, guint32 response, GVariant* results) {
                                   self.session_created(response, results);
                               }),
                               guarded([](Conversation& self, const std::string& message) { self.fail(message); })});
    }

    void session_created(guint32 response, GVariant* results) {
        const gchar* handle = nullptr;
        if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &handle) ||
            !g_variant_is_object_path(handle)) {
            if (response == 2) fail("the desktop could not open a shortcut session");
            return;
        }
        session = handle;
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            connection, portal_name, shortcuts_interface, "Activated", portal_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
                auto* self = static_cast<Conversation*>(data);
                const gchar* from_session = nullptr;
                const gchar* id = nullptr;
                if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
                g_variant_get(parameters, "(&o&sta{sv})", &from_session, &id, nullptr, nullptr);
                if (self->session == from_session && std::string_view(id) == shortcut_id && self->handlers.activated)
                    self->handlers.activated();
            },
            this, nullptr));
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            connection, portal_name, "org.freedesktop.portal.Session", "Closed", session.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
                auto* self = static_cast<Conversation*>(data);
                self->session.clear();
                if (self->handlers.unbound) self->handlers.unbound();
            },
            this, nullptr));
        bind();
    }

    void bind() {
        const std::string token = shortcut_request_token();
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        send_shortcut_request(
            connection, shortcuts_interface, "BindShortcuts",
            g_variant_new("(o@a(sa{sv})sa{sv})", session.c_str(), shortcut_list(), "", &options), token,
            {guarded([](Conversation& self, guint32 response, GVariant* results) {
                 if (response == 2) self.fail("the desktop could not bind the shortcut");
                 const auto trigger = response == 0 ? bound_trigger(results) : std::nullopt;
                 if (!trigger) {
                     self.close_session();
                     return;
                 }
                 if (self.handlers.bound) self.handlers.bound(*trigger);
             }),
             guarded([](Conversation& self, const std::string& message) { self.fail(message); })});
    }

    GDBusConnection* connection;
    Handlers handlers;
    std::string session;  // the session's object path, once the desktop opened it
    std::vector<guint> subscriptions;
};

DesktopShortcut::DesktopShortcut(GDBusConnection* connection, Handlers handlers)
    : conversation_(std::make_shared<Conversation>(connection, std::move(handlers))) {}

DesktopShortcut::~DesktopShortcut() = default;

void DesktopShortcut::start() { conversation_->start(); }

}  // namespace mivora::bus
