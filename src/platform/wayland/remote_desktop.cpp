#include "platform/wayland/remote_desktop.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <utility>

namespace mivora::wayland {
namespace {

constexpr const char* remote_desktop_interface = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* session_interface = "org.freedesktop.portal.Session";
constexpr std::uint32_t keyboard_and_pointer = 1 | 2;
// persist_mode: keep the permission while Mivora runs; nothing is stored to restore it later.
constexpr std::uint32_t persist_while_running = 1;
// How long a Notify call waits for the portal to answer the one before it, or a press its own.
constexpr auto answer_patience = std::chrono::seconds(5);

const std::string through_xwayland = "Mivora runs through XWayland, which reaches only X11 programs.";

std::string error_text(GError* error) {
    gchar* remote = g_dbus_error_get_remote_error(error);
    g_dbus_error_strip_remote_error(error);
    std::string text = error->message;
    if (remote) {
        text += std::string(" (") + remote + ")";
        g_free(remote);
    }
    return text;
}

}  // namespace

PortalOffer probe_remote_desktop(PortalBus* bus) {
    if (!bus) return {0, "no portal"};
    GError* error = nullptr;
    // Asking starts the portal when the bus can, which takes a few seconds at most on a busy machine;
    // a portal that does not answer by then is taken for none, rather than keep the window waiting.
    GVariant* reply = g_dbus_connection_call_sync(bus->connection(), portal_name, portal_path,
                                                  "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", remote_desktop_interface, "version"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!reply) {
        gchar* remote = g_dbus_error_get_remote_error(error);
        const std::string name = remote ? remote : "";
        g_free(remote);
        g_error_free(error);
        // A portal without the interface answers that the property or interface is unknown.
        if (name == "org.freedesktop.DBus.Error.InvalidArgs" || name == "org.freedesktop.DBus.Error.UnknownInterface" ||
            name == "org.freedesktop.DBus.Error.UnknownProperty") {
            return {0, "the portal has no RemoteDesktop"};
        }
        return {0, "no portal"};
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    PortalOffer offer;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        offer.version = g_variant_get_uint32(value);
    } else {
        offer.missing = "the portal has no RemoteDesktop";
    }
    g_variant_unref(value);
    g_variant_unref(reply);
    return offer;
}

RemoteDesktop::RemoteDesktop(std::unique_ptr<PortalBus> bus, std::uint32_t version, Diagnostics& diagnostics)
    : bus_(std::move(bus)), version_(version), diagnostics_(diagnostics) {
    filter_id_ = g_dbus_connection_add_filter(bus_->connection(), &RemoteDesktop::filter, this, nullptr);
}

RemoteDesktop::~RemoteDesktop() {
    on_change({});
    // From here on, this thread alone uses the members.
    bus_->stop();
    g_dbus_connection_remove_filter(bus_->connection(), filter_id_);
    // Sent before the connection goes, which flushes it.
    end_session(true);
    bus_.reset();
}

void RemoteDesktop::on_change(std::function<void(State, const std::string&)> listener) {
    std::lock_guard lock(listener_mutex_);
    listener_ = std::move(listener);
}

void RemoteDesktop::set_state(State state, const std::string& text) {
    std::lock_guard lock(listener_mutex_);
    if (listener_) listener_(state, text);
}

void RemoteDesktop::ask() {
    bus_->invoke([this] {
        if (asking_ || active_session()) return;
        asking_ = true;
        set_state(State::asking, "Wayland session: the desktop asks whether Mivora may send keys, clicks and pointer "
                                 "moves to every window. Until it agrees, Mivora runs through XWayland.");
        create_session();
    });
}

std::optional<std::uint64_t> RemoteDesktop::active_session() const {
    std::lock_guard lock(mutex_);
    if (granted_ == 0) return std::nullopt;
    return granted_;
}

void RemoteDesktop::fail(const std::string& what) {
    end_session(true);
    // Said once, by whoever listens (the application's problem log).
    set_state(State::failed, "Wayland session: the desktop portal failed (" + what + "). " + through_xwayland);
}

void RemoteDesktop::end_session(bool close) {
    asking_ = false;
    std::string handle;
    {
        std::lock_guard lock(mutex_);
        handle = !pending_handle_.empty() ? pending_handle_ : handle_;
        granted_ = 0;
        handle_.clear();
    }
    pending_handle_.clear();
    if (closed_subscription_) g_dbus_connection_signal_unsubscribe(bus_->connection(), closed_subscription_);
    closed_subscription_ = 0;
    if (close && !handle.empty()) {
        g_dbus_connection_call(bus_->connection(), portal_name, handle.c_str(), session_interface, "Close", nullptr,
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
    std::lock_guard lock(flight_mutex_);
    in_flight_ = 0;
    flight_done_.notify_all();
}

void RemoteDesktop::create_session() {
    const std::string session_token = new_portal_token();
    call_with_request(
        *bus_, remote_desktop_interface, "CreateSession",
        [&](const char* token) {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token));
            g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
            return g_variant_new("(a{sv})", &options);
        },
        [this](const PortalResponse& response) {
            if (!response.error.empty()) return fail("CreateSession: " + response.error);
            if (response.code != 0) return fail("CreateSession answered " + std::to_string(response.code));
            const gchar* handle = nullptr;
            if (!response.results || !g_variant_lookup(response.results, "session_handle", "&s", &handle)) {
                return fail("CreateSession gave no session");
            }
            pending_handle_ = handle;
            subscribe_closed();
            select_devices();
        });
}

void RemoteDesktop::select_devices() {
    call_with_request(
        *bus_, remote_desktop_interface, "SelectDevices",
        [&](const char* token) {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token));
            g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(keyboard_and_pointer));
            if (version_ >= 2) {
                g_variant_builder_add(&options, "{sv}", "persist_mode", g_variant_new_uint32(persist_while_running));
            }
            return g_variant_new("(oa{sv})", pending_handle_.c_str(), &options);
        },
        [this](const PortalResponse& response) {
            if (!response.error.empty()) return fail("SelectDevices: " + response.error);
            if (response.code != 0) return fail("SelectDevices answered " + std::to_string(response.code));
            start();
        });
}

void RemoteDesktop::start() {
    call_with_request(
        *bus_, remote_desktop_interface, "Start",
        [&](const char* token) {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token));
            return g_variant_new("(osa{sv})", pending_handle_.c_str(), "", &options);
        },
        [this](const PortalResponse& response) {
            if (!response.error.empty()) return fail("Start: " + response.error);
            if (response.code == 1) {
                end_session(true);
                return set_state(State::refused, "Wayland session: permission to send input to every window was "
                                                 "refused. " + through_xwayland);
            }
            if (response.code != 0) return fail("Start answered " + std::to_string(response.code));
            std::uint32_t devices = 0;
            if (response.results) g_variant_lookup(response.results, "devices", "u", &devices);
            if ((devices & keyboard_and_pointer) != keyboard_and_pointer) {
                end_session(true);
                return set_state(State::refused, "Wayland session: the desktop allowed no keyboard and pointer to "
                                                 "Mivora. " + through_xwayland);
            }
            std::string handle;
            {
                std::lock_guard lock(mutex_);
                handle_ = std::exchange(pending_handle_, {});
                handle = handle_;
                granted_ = ++sessions_;
            }
            asking_ = false;
            {
                std::lock_guard lock(listener_mutex_);
                if (hand_over_) hand_over_(bus_->socket_fd(), handle);
            }
            set_state(State::granted, "Wayland session: keys, clicks and pointer moves reach every window through "
                                      "the desktop's remote desktop portal.");
        });
}

void RemoteDesktop::on_session(std::function<void(int, const std::string&)> hand_over) {
    std::lock_guard lock(listener_mutex_);
    hand_over_ = std::move(hand_over);
}

void RemoteDesktop::subscribe_closed() {
    closed_subscription_ = g_dbus_connection_signal_subscribe(
        bus_->connection(), portal_name, session_interface, "Closed", pending_handle_.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
            auto* self = static_cast<RemoteDesktop*>(data);
            const bool was_granted = self->active_session().has_value();
            self->end_session(false);
            if (was_granted) {
                self->set_state(State::ended, "Wayland session: the desktop ended Mivora's remote desktop session. " +
                                                  through_xwayland);
            } else {
                self->set_state(State::failed, "Wayland session: the desktop closed the remote desktop session "
                                               "before it started. " + through_xwayland);
            }
        },
        this, nullptr);
}

bool RemoteDesktop::send(std::uint64_t session, const char* method, GVariant* arguments, Answer answer) {
    g_variant_ref_sink(arguments);
    std::string handle;
    {
        std::lock_guard lock(mutex_);
        if (granted_ == 0 || granted_ != session) {
            g_variant_unref(arguments);
            return false;
        }
        handle = handle_;
    }
    GDBusMessage* message = g_dbus_message_new_method_call(portal_name, portal_path, remote_desktop_interface, method);
    // The handle goes first in every Notify call's arguments.
    GVariantBuilder body;
    g_variant_builder_init(&body, G_VARIANT_TYPE_TUPLE);
    g_variant_builder_add(&body, "o", handle.c_str());
    GVariantIter iter;
    g_variant_iter_init(&iter, arguments);
    while (GVariant* child = g_variant_iter_next_value(&iter)) {
        g_variant_builder_add_value(&body, child);
        g_variant_unref(child);
    }
    g_variant_unref(arguments);
    g_dbus_message_set_body(message, g_variant_builder_end(&body));
    // Sent from this thread: the connection writes messages in the order it is given them. The
    // answer is seen by the filter, on GDBus's own thread.
    GError* error = nullptr;
    bool sent;
    {
        // A portal that stops answering is said to once a wait runs out, and no longer waited for.
        const auto wait_until = [&](std::unique_lock<std::mutex>& lock, auto answered) {
            if (flight_done_.wait_for(lock, answer_patience, answered)) return;
            diagnostics_.warn("Wayland session: the desktop portal does not answer");
            in_flight_ = 0;
        };
        std::unique_lock lock(flight_mutex_);
        wait_until(lock, [&] { return in_flight_ == 0; });
        guint32 serial = 0;
        sent = g_dbus_connection_send_message(bus_->connection(), message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, &serial,
                                              &error);
        if (sent) in_flight_ = serial;
        if (sent && answer == Answer::awaited) wait_until(lock, [&] { return in_flight_ != serial; });
    }
    g_object_unref(message);
    if (!sent) {
        diagnostics_.warn("Wayland session: the desktop portal failed (" + std::string(method) + ": " +
                          error_text(error) + ")");
        g_error_free(error);
    }
    return sent;
}

GDBusMessage* RemoteDesktop::filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
    if (!incoming) return message;
    const GDBusMessageType type = g_dbus_message_get_message_type(message);
    if (type != G_DBUS_MESSAGE_TYPE_METHOD_RETURN && type != G_DBUS_MESSAGE_TYPE_ERROR) return message;
    auto* self = static_cast<RemoteDesktop*>(data);
    {
        std::lock_guard lock(self->flight_mutex_);
        if (self->in_flight_ == 0 || g_dbus_message_get_reply_serial(message) != self->in_flight_) return message;
        self->in_flight_ = 0;
        self->flight_done_.notify_all();
    }
    if (type == G_DBUS_MESSAGE_TYPE_ERROR) {
        GError* error = nullptr;
        g_dbus_message_to_gerror(message, &error);
        self->diagnostics_.warn("Wayland session: the desktop portal failed (" + error_text(error) + ")");
        g_error_free(error);
    }
    // Nobody waits for it.
    g_object_unref(message);
    return nullptr;
}

bool RemoteDesktop::notify_key(std::uint64_t session, std::uint32_t evdev_code, bool pressed) {
    return send(session, "NotifyKeyboardKeycode",
                g_variant_new("(a{sv}iu)", nullptr, static_cast<gint32>(evdev_code), pressed ? 1u : 0u),
                pressed ? Answer::awaited : Answer::not_awaited);
}

bool RemoteDesktop::notify_keysym(std::uint64_t session, std::uint32_t keysym, bool pressed) {
    return send(session, "NotifyKeyboardKeysym",
                g_variant_new("(a{sv}iu)", nullptr, static_cast<gint32>(keysym), pressed ? 1u : 0u),
                pressed ? Answer::awaited : Answer::not_awaited);
}

bool RemoteDesktop::notify_button(std::uint64_t session, std::uint32_t evdev_button, bool pressed) {
    return send(session, "NotifyPointerButton",
                g_variant_new("(a{sv}iu)", nullptr, static_cast<gint32>(evdev_button), pressed ? 1u : 0u),
                pressed ? Answer::awaited : Answer::not_awaited);
}

bool RemoteDesktop::notify_motion(std::uint64_t session, double dx, double dy) {
    return send(session, "NotifyPointerMotion", g_variant_new("(a{sv}dd)", nullptr, dx, dy), Answer::not_awaited);
}

std::string portal_release_message(const std::string& session_handle, PortalRelease what, std::uint32_t code,
                                   std::uint32_t serial) {
    const char* method = what == PortalRelease::key_code     ? "NotifyKeyboardKeycode"
                         : what == PortalRelease::key_symbol ? "NotifyKeyboardKeysym"
                                                             : "NotifyPointerButton";
    GDBusMessage* message = g_dbus_message_new_method_call(portal_name, portal_path, remote_desktop_interface, method);
    g_dbus_message_set_body(
        message, g_variant_new("(oa{sv}iu)", session_handle.c_str(), nullptr, static_cast<gint32>(code), 0u));
    g_dbus_message_set_serial(message, serial);
    gsize size = 0;
    guchar* blob = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    g_object_unref(message);
    std::string bytes(reinterpret_cast<const char*>(blob), blob ? size : 0);
    g_free(blob);
    return bytes;
}

bool wait_for_answers(int bus_socket, std::uint32_t first, std::uint32_t last, std::chrono::milliseconds patience) {
    constexpr std::size_t header = 16;  // enough to tell a message's whole length
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::set<std::uint32_t> waiting;
    for (std::uint32_t serial = first; serial <= last; ++serial) waiting.insert(serial);
    std::string bytes;
    while (!waiting.empty()) {
        // Whole messages first: the answers, among whatever was on its way to Mivora.
        while (bytes.size() >= header) {
            const gssize size = g_dbus_message_bytes_needed(reinterpret_cast<guchar*>(bytes.data()), header, nullptr);
            // Not a message's start (Mivora ended in the middle of reading one): nothing more can be told.
            if (size < static_cast<gssize>(header)) return false;
            if (bytes.size() < static_cast<std::size_t>(size)) break;
            if (GDBusMessage* message =
                    g_dbus_message_new_from_blob(reinterpret_cast<guchar*>(bytes.data()), static_cast<gsize>(size),
                                                 G_DBUS_CAPABILITY_FLAGS_NONE, nullptr)) {
                const GDBusMessageType type = g_dbus_message_get_message_type(message);
                if (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR)
                    waiting.erase(g_dbus_message_get_reply_serial(message));
                g_object_unref(message);
            }
            bytes.erase(0, static_cast<std::size_t>(size));
        }
        if (waiting.empty()) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{bus_socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t got = ::recv(bus_socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace mivora::wayland
