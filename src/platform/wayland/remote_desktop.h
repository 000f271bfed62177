#pragma once

#include "platform/desktop_consent.h"
#include "platform/diagnostics.h"
#include "platform/wayland/portal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mivora::wayland {

// What the session bus says of the RemoteDesktop portal: its interface version, or why there is
// none to use ("no portal", "the portal has no RemoteDesktop").
struct PortalOffer {
    std::uint32_t version = 0;
    std::string missing;  // empty when the portal offers RemoteDesktop
};

// Asks the portal for its RemoteDesktop interface's version; waits for the answer (the portal may be
// started for it). `bus` null: there is no session bus.
PortalOffer probe_remote_desktop(PortalBus* bus);

// What a release sent for a session that Mivora no longer runs lets go of.
enum class PortalRelease { key_code, key_symbol, button };

// The D-Bus message that asks the portal to release `code` (an evdev key code, a key symbol, or an
// evdev button) in the session `session_handle`, whole as it goes on the wire. The guardian writes
// it on Mivora's own bus connection once Mivora has gone: the portal takes input for a session only
// from the connection that made it.
std::string portal_release_message(const std::string& session_handle, PortalRelease what, std::uint32_t code,
                                   std::uint32_t serial);

// Reads what comes on `bus_socket` until the calls with serials `first` to `last` have all been
// answered, or `patience` has passed; returns whether they were. The portal passes a call on to the
// desktop before it answers it, and may handle the end of the connection before a call still
// waiting: closing the connection before the answers could lose the releases (KDE Plasma keeps
// down what a closed session held).
bool wait_for_answers(int bus_socket, std::uint32_t first, std::uint32_t last, std::chrono::milliseconds patience);

// A remote-desktop session with the portal: keyboard and pointer, without a screen cast (so motion
// is relative only). ask() runs the conversation (CreateSession, SelectDevices, Start, whose dialog
// is the desktop's) on the bus's thread; once granted, the notify_* calls send events from any
// thread, in the order they are made. A press returns once the portal has answered it, so that the
// hold that follows is timed from when the portal passed the press on, and GDBus's writer thread,
// the bus and the portal cannot take time from it; releases and motion do not wait, except that a
// call made before the answer to the one before it has come waits for that answer, which keeps the
// portal from passing the two on in the wrong order. Errors the portal answers them with are
// reported to the diagnostics, each text once.
class RemoteDesktop final : public DesktopConsent {
public:
    // `version` is the portal's interface version (probe_remote_desktop).
    RemoteDesktop(std::unique_ptr<PortalBus> bus, std::uint32_t version, Diagnostics& diagnostics);
    // Closes a granted session.
    ~RemoteDesktop() override;
    RemoteDesktop(const RemoteDesktop&) = delete;
    RemoteDesktop& operator=(const RemoteDesktop&) = delete;

    void on_change(std::function<void(State, const std::string&)> listener) override;
    void ask() override;

    // Called on the bus's thread each time a session is granted, with the bus connection's socket and
    // the session's handle: what the guardian needs to release, through this very connection (so
    // that it reaches this session), what Mivora still holds when it ends without releasing it. Set
    // it before ask().
    void on_session(std::function<void(int bus_socket, const std::string& handle)> hand_over);

    // The session that is granted now, numbered from 1 in the order they were granted; nothing when
    // none is. Something pressed in one session is released only in that session.
    std::optional<std::uint64_t> active_session() const;

    // Each sends one event to the session `session`, if it is still the granted one, and returns
    // whether it was sent. Key codes are evdev's (an X key code less 8), buttons evdev's (272 left).
    bool notify_key(std::uint64_t session, std::uint32_t evdev_code, bool pressed);
    bool notify_keysym(std::uint64_t session, std::uint32_t keysym, bool pressed);
    bool notify_button(std::uint64_t session, std::uint32_t evdev_button, bool pressed);
    bool notify_motion(std::uint64_t session, double dx, double dy);

private:
    void set_state(State state, const std::string& text);
    void fail(const std::string& what);
    void end_session(bool close);  // on the bus's thread
    void create_session();
    void select_devices();
    void start();
    void subscribe_closed();
    enum class Answer { awaited, not_awaited };
    bool send(std::uint64_t session, const char* method, GVariant* arguments, Answer answer);
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data);

    std::unique_ptr<PortalBus> bus_;
    const std::uint32_t version_;
    Diagnostics& diagnostics_;

    std::mutex listener_mutex_;
    std::function<void(State, const std::string&)> listener_;
    std::function<void(int, const std::string&)> hand_over_;

    // The session's handle and number, under mutex_: read by the senders, written on the bus's thread.
    mutable std::mutex mutex_;
    std::string handle_;
    std::uint64_t granted_ = 0;  // the number of the granted session; 0 while none is
    std::uint64_t sessions_ = 0;

    // On the bus's thread alone.
    bool asking_ = false;
    std::string pending_handle_;  // of the session being set up
    guint closed_subscription_ = 0;

    // The Notify call whose answer has not come yet (its serial; 0: none), under flight_mutex_. The
    // portal handles calls on a pool of threads and may pass two on in either order when the second
    // comes before it has answered the first; so a call waits for the answer to the one before.
    std::mutex flight_mutex_;
    std::condition_variable flight_done_;
    std::uint32_t in_flight_ = 0;
    guint filter_id_ = 0;
};

}  // namespace mivora::wayland
