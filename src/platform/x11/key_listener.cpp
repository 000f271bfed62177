#include "platform/x11/key_listener.h"

#include "platform/input.h"
#include "platform/lost_display.h"
#include "platform/x11/display_loss.h"
#include "platform/x11/session.h"

#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace mivora::x11 {
namespace {

// Every key event the server delivers reaches this connection, Mivora's own presses included (raw
// events cannot be selected by key or by client): tens of thousands a second while a sequence runs
// at hold 0. Xlib would turn each into an event cookie (an allocation, a copy and a free) before
// anyone could look at its key code, so the listener speaks XCB and looks at the raw event as it
// came off the wire. It is a plain core client, too: one that never asks for XKB is sent the core
// MappingNotify when the keyboard map changes (Xlib asks for XKB as it connects).
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// XCB's events, replies and errors are the caller's to free.
struct Free {
    void operator()(void* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, Free>;
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, Free>;

// Sets up raw key events on `connection`; returns the XInput opcode, or nothing with the reason in
// `problem`. Returns once the server has taken the selection.
std::optional<std::uint8_t> watch_raw_key_presses(xcb_connection_t* connection, std::string& problem) {
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
    if (!xinput || !xinput->present) {
        problem = "the X server has no XInput extension";
        return std::nullopt;
    }
    // Announcing 2.2 (any 2.x server will do) asks for raw events even while another client holds
    // a keyboard grab, as an open menu does; under 2.0 rules those presses would be lost.
    const ReplyPtr<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2) {
        problem = "the X server has no XInput 2";
        return std::nullopt;
    }

    // Raw events reach a client once for every root window it selected them on, so one root is
    // enough and more would report each press once per screen. Master devices only: selecting
    // slaves as well delivers each press twice (once from the slave, once from its master).
    struct {
        xcb_input_event_mask_t head{XCB_INPUT_DEVICE_ALL_MASTER, 1};
        std::uint32_t bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    } mask;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const ReplyPtr<xcb_generic_error_t> refused(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head)));
    if (refused) {
        problem = "the X server refused to report key presses";
        return std::nullopt;
    }
    return xinput->major_opcode;
}

// The key codes that type F12 in the first group of the keyboard's layout; empty when the server
// does not answer (F12 is then unknown until the map changes).
std::bitset<256> f12_key_codes(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    std::bitset<256> codes;
    if (!map || map->keysyms_per_keycode == 0) return codes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int n = 0; n < count; ++n) {
        if (keysyms[n * map->keysyms_per_keycode] == XK_F12)
            codes.set(static_cast<std::size_t>(setup->min_keycode + n));
    }
    return codes;
}

// What a raw key event means to the toggle.
enum class F12Event { none, press, release };

// Classifies `event`; follows the keyboard mapping's changes into `f12_codes`. Releases matter only
// while F12 is down (`f12_down`), when one of them may be F12's own.
F12Event classify(xcb_connection_t* connection, std::uint8_t xinput, const xcb_generic_event_t& event, bool f12_down,
                  std::bitset<256>& f12_codes) {
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request == XCB_MAPPING_KEYBOARD)
            f12_codes = f12_key_codes(connection);
        return F12Event::none;
    }
    if (type != XCB_GE_GENERIC) return F12Event::none;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != xinput) return F12Event::none;
    const bool press = generic.event_type == XCB_INPUT_RAW_KEY_PRESS;
    if (!press && !(generic.event_type == XCB_INPUT_RAW_KEY_RELEASE && f12_down)) return F12Event::none;
    // A raw release has the press's layout.
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    if (raw.detail >= f12_codes.size() || !f12_codes.test(raw.detail)) return F12Event::none;
    if (!press) return F12Event::release;
    return raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT ? F12Event::none : F12Event::press;
}

// See run(): the shortest time between two reads of the connection.
constexpr std::chrono::microseconds min_read_gap{1000};

}  // namespace

X11KeyListener::X11KeyListener(std::shared_ptr<SyntheticPresses> own_f12, std::string display_name)
    : own_f12_(std::move(own_f12)), display_name_(std::move(display_name)), wake_fd_(eventfd(0, EFD_CLOEXEC)) {}

X11KeyListener::~X11KeyListener() {
    if (wake_fd_ >= 0) close(wake_fd_);
}

void X11KeyListener::stop() {
    stopped_ = true;
    const std::uint64_t one = 1;
    if (wake_fd_ < 0) return;
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
}

void X11KeyListener::run(const Reports& reports) {
    const auto fail = [&](const std::string& reason) {
        if (reports.on_failure) reports.on_failure(reason);
    };
    if (stopped_) return;
    if (wake_fd_ < 0) return fail("cannot make an event file to wake the listener");
    const Connection connection(xcb_connect(display_name_.empty() ? nullptr : display_name_.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get())) return fail(cannot_open_display(display_name_));
    xcb_connection_t* xcb = connection.get();
    // A toolkit that connected since make_platform has put in its own handler on Xlib's displays.
    exit_when_the_display_is_lost();
    std::string problem;
    const std::optional<std::uint8_t> xinput = watch_raw_key_presses(xcb, problem);
    if (!xinput) return fail(problem);
    // The server has taken the selection (watch_raw_key_presses waited for it): a press it handles
    // from now on is sent here. A map change from now on is sent here too, so F12's codes are
    // looked up after the selection.
    std::bitset<256> f12_codes = f12_key_codes(xcb);
    if (reports.on_listening) reports.on_listening();

    const int x_fd = xcb_get_file_descriptor(xcb);
    auto last_read = std::chrono::steady_clock::now() - min_read_gap;
    // Between an F12 press and its release, further presses are its auto-repeat. The server marks
    // repeats in raw events only in some setups (not, for one, a press XTest sends for a key already
    // down), so a held F12 is told by its own press and release.
    bool f12_down = false;
    while (!stopped_) {
        // A flood of key events (Mivora's own presses at hold 0 come tens of thousands a second)
        // would wake this thread for each one, taking a core from the player and the server. Reads
        // are kept at least min_read_gap apart, so a flood is taken in batches; keys typed by hand
        // come far further apart and are never held back.
        std::this_thread::sleep_until(last_read + min_read_gap);
        last_read = std::chrono::steady_clock::now();
        // Everything the server has sent by now.
        while (!stopped_) {
            const Event event(xcb_poll_for_event(xcb));
            if (!event) break;
            switch (classify(xcb, *xinput, *event, f12_down, f12_codes)) {
                case F12Event::press:
                    if (!std::exchange(f12_down, true) && !own_f12_->claim())
                        reports.on_press(Key::named(NamedKey::f12));
                    break;
                case F12Event::release:
                    f12_down = false;
                    break;
                case F12Event::none:
                    break;
            }
        }
        if (xcb_connection_has_error(xcb)) exit_on_lost_display();
        if (stopped_) break;
        pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return fail(std::string("waiting for key presses failed: ") + std::strerror(errno));
    }
}

}  // namespace mivora::x11
