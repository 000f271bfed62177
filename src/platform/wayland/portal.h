#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mivora::wayland {

// The desktop portal's well-known name and object.
inline constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
inline constexpr const char* portal_path = "/org/freedesktop/portal/desktop";

// A connection to the session bus with a GLib main loop of its own, on a thread of its own: signal
// handlers and the answers of asynchronous calls run there, never on a thread of the caller, and the
// process needs no other main loop. Messages may be sent from any thread.
class PortalBus {
public:
    // Connects to the session bus; throws std::runtime_error saying why it cannot.
    PortalBus();
    // Stops the loop and joins its thread; work still queued is dropped.
    ~PortalBus();
    PortalBus(const PortalBus&) = delete;
    PortalBus& operator=(const PortalBus&) = delete;

    // Ends the loop and joins its thread: no handler runs from then on. Messages can still be sent.
    void stop();

    GDBusConnection* connection() const { return connection_; }
    GMainContext* context() const { return context_; }
    // Runs `work` on the loop's thread, soon; in order with other work queued.
    void invoke(std::function<void()> work);
    // The connection's unique name as a portal spells it in object paths (":1.42" gives "1_42").
    std::string sender_path_part() const;
    // The connection's socket, or -1 when it has none (a bus reached otherwise).
    int socket_fd() const;

private:
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    std::thread thread_;
};

// The answer of a portal request: 0 granted, 1 cancelled by the user, 2 ended otherwise (the
// portal's own numbers), or a D-Bus error before any answer (`error` not empty).
struct PortalResponse {
    std::uint32_t code = 2;
    GVariant* results = nullptr;  // a{sv}; owned by the response, valid during the callback
    std::string error;
};

// Calls a portal method that answers later, through a org.freedesktop.portal.Request object's
// Response signal. Call it on the loop's thread. `arguments` gets the handle_token to put into the
// method's options and returns the method's arguments (a floating GVariant tuple). The handler
// runs once, on the loop's thread, with the answer or the error. The Response signal is heard from
// before the call is made, so an answer that comes at once is not lost.
void call_with_request(PortalBus& bus, const char* interface, const char* method,
                       const std::function<GVariant*(const char* handle_token)>& arguments,
                       std::function<void(const PortalResponse&)> handler);

// A token unique within this process for a portal request's or session's handle.
std::string new_portal_token();

}  // namespace mivora::wayland
