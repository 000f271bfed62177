#include "platform/x11/key_listener.h"

#include "platform/x11/display_loss.h"
#include "platform/x11/error_trap.h"
#include "platform/input.h"
#include "platform/x11/session.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace mivora::x11 {
namespace {

// Sets up raw key events on `display`; returns the XInput opcode, or nothing with the reason in
// `problem`.
std::optional<int> watch_raw_key_presses(::Display* display, std::string& problem) {
    int opcode = 0, event_base = 0, error_base = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event_base, &error_base)) {
        problem = "the X server has no XInput extension";
        return std::nullopt;
    }
    // Announcing 2.2 (any 2.x server will do) asks for raw events even while another client holds
    // a keyboard grab, as an open menu does; under 2.0 rules those presses would be lost.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2) {
        problem = "the X server has no XInput 2";
        return std::nullopt;
    }

    // Raw events reach a client once for every root window it selected them on, so one root is
    // enough and more would report each press once per screen. Master devices only: selecting
    // slaves as well delivers each press twice (once from the slave, once from its master).
    unsigned char mask_bits[XIMaskLen(XI_RawKeyRelease)] = {};
    XISetMask(mask_bits, XI_RawKeyPress);
    XISetMask(mask_bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof mask_bits), mask_bits};
    ErrorTrap trap(display);
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    if (trap.failed()) {
        problem = "the X server refused to report key presses";
        return std::nullopt;
    }
    return opcode;
}

// What a raw key event means to the toggle.
enum class F12Event { none, press, release };

// Classifies `event`; handles the keyboard mapping's changes. Releases are looked at only while F12
// is down (`f12_down`), when one of them may be F12's own: at other times the flood of other keys'
// releases at the highest rates costs no more than reading them.
F12Event classify(::Display* display, int xinput, XEvent& event, bool f12_down) {
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return F12Event::none;
    }
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xinput) return F12Event::none;
    if (cookie.evtype != XI_RawKeyPress && !(cookie.evtype == XI_RawKeyRelease && f12_down)) return F12Event::none;
    if (!XGetEventData(display, &cookie)) return F12Event::none;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    F12Event what = F12Event::none;
    if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(raw->detail), 0, 0) == XK_F12) {
        if (cookie.evtype == XI_RawKeyRelease) {
            what = F12Event::release;
        } else if (!(raw->flags & XIKeyRepeat)) {
            what = F12Event::press;
        }
    }
    XFreeEventData(display, &cookie);
    return what;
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
    std::optional<DisplayConnection> connection;
    try {
        connection.emplace(display_name_);
    } catch (const InputError& e) {
        return fail(e.what());
    }
    ::Display* display = connection->get();
    // A toolkit that connected since make_platform has put in its own handler.
    exit_when_the_display_is_lost();
    std::string problem;
    const std::optional<int> xinput = watch_raw_key_presses(display, problem);
    if (!xinput) return fail(problem);
    // The server has taken the selection (watch_raw_key_presses waited for it): a press it handles
    // from now on is sent here.
    if (reports.on_listening) reports.on_listening();

    const int x_fd = ConnectionNumber(display);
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
        // Everything the server has sent by now, read in one go; XNextEvent reads no more.
        for (int queued = XEventsQueued(display, QueuedAfterReading); queued > 0 && !stopped_; --queued) {
            XEvent event;
            XNextEvent(display, &event);
            switch (classify(display, *xinput, event, f12_down)) {
            case F12Event::press:
                if (!std::exchange(f12_down, true) && !own_f12_->claim()) reports.on_press(Key::named(NamedKey::f12));
                break;
            case F12Event::release:
                f12_down = false;
                break;
            case F12Event::none:
                break;
            }
        }
        if (stopped_) break;
        if (XEventsQueued(display, QueuedAlready) > 0) continue;
        pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return fail(std::string("waiting for key presses failed: ") + std::strerror(errno));
        // A broken connection is left to XEventsQueued, which hands it to the process's I/O error handler.
    }
}

}  // namespace mivora::x11
