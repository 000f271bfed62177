#include "platform/x11/guardian_process.h"

#include "platform/input.h"
#include "platform/wayland/input.h"
#include "platform/wayland/remote_desktop.h"
#include "platform/x11/keyboard_map.h"
#include "platform/x11/keysyms.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::x11 {
namespace {

constexpr int link_fd = 3;

// How long the portal has, in all, to answer the releases sent through Mivora's connection.
constexpr std::chrono::milliseconds answer_patience{2000};

// Clients that received a release look its key up in the map; give them the time the keyboard's
// own restorer gives before taking a lent symbol away.
constexpr long restore_delay_ns = 50'000'000;

void say(const char* text) {
    [[maybe_unused]] const auto written = ::write(link_fd, text, std::strlen(text));
}

// The display went away: nothing is down on a server that no longer exists.
int on_lost_display(::Display*) {
    ::_exit(0);
}

// A refused request (a key code the server no longer knows) must not stop the others.
int on_error(::Display*, XErrorEvent*) {
    return 0;
}

void ignore_terminal_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) ::sigaction(sig, &ignore, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Leaves the link on link_fd, /dev/null on standard input and output, standard error as it was,
// and nothing else: an inherited descriptor could keep another process's pipe or socket open.
void keep_only_the_link(int link) {
    const int moved = ::fcntl(link, F_DUPFD, link_fd);
    if (moved < 0) ::_exit(1);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
    }
    if (moved != link_fd && ::dup2(moved, link_fd) != link_fd) ::_exit(1);
    if (::close_range(link_fd + 1, ~0U, 0) != 0) {
        const long open_max = ::sysconf(_SC_OPEN_MAX);
        const int last = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;
        for (int fd = link_fd + 1; fd < last; ++fd) ::close(fd);
    }
}

// Mivora's remote desktop session with the desktop's portal, once Mivora has handed it over: a copy
// of its bus connection's socket, and the session's handle.
struct PortalSession {
    int socket = -1;
    std::string handle;
    std::string line;  // what has come of the next line on the link

    // Takes what came on the link: lines "P<handle>", each with a socket riding on its first byte.
    void take(std::string_view bytes, int passed) {
        if (passed >= 0) {
            if (socket >= 0) ::close(socket);
            socket = passed;
        }
        for (char c : bytes) {
            if (c != '\n') {
                line += c;
            } else {
                if (line.size() > 1 && line[0] == 'P') handle = line.substr(1);
                line.clear();
            }
        }
    }
};

// Reads what is on the link, and a socket passed with it (-1 if none).
ssize_t receive(char* buffer, std::size_t size, int& passed) {
    iovec bytes{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    passed = -1;
    const ssize_t got = ::recvmsg(link_fd, &message, MSG_CMSG_CLOEXEC);
    for (cmsghdr* c = got >= 0 ? CMSG_FIRSTHDR(&message) : nullptr; c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&passed, CMSG_DATA(c), sizeof(int));
    }
    return got;
}

// Waits until Mivora's end of the link closes, draining whatever the server sends meanwhile (every
// client gets MappingNotify) so that a broken connection is noticed at once, and taking the portal
// session Mivora hands over.
void watch(::Display* display, PortalSession& portal) {
    for (;;) {
        pollfd fds[2] = {{link_fd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
        if (fds[0].revents != 0) {
            char buffer[512];
            int passed = -1;
            const ssize_t got = receive(buffer, sizeof buffer, passed);
            if (got > 0 || passed >= 0) portal.take({buffer, got > 0 ? static_cast<std::size_t>(got) : 0}, passed);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return;
        }
    }
}

// The key codes that may hold `key` down now: found on the keyboard as it is, in every place that
// has the key (whatever modifiers are down, Mivora's own Shift included), and the Shift Mivora uses
// for a key found only above the first level. A release of a code that is up does nothing.
std::vector<KeyCode> codes_of(const KeyboardMap& map, Key key) {
    std::vector<KeyCode> codes;
    if (key.is_named()) {
        if (const auto code = map.find_keysym(named_key_keysym(key.named_key()))) codes.push_back(*code);
        return codes;
    }
    bool shift = false;
    for (const KeyPlace& place : map.all_places_of(key.character_value())) {
        codes.push_back(place.code);
        shift = shift || place.shift;
    }
    if (shift) {
        auto code = map.find_keysym(XK_Shift_L);
        if (!code) code = map.find_keysym(XK_Shift_R);
        if (code) codes.push_back(*code);
    }
    return codes;
}

void release_keys(::Display* display, const GuardedState& state) {
    std::vector<Key> keys;
    for (const auto& slot : state.keys) {
        if (const std::uint32_t word = slot.load(std::memory_order_acquire); word != 0)
            keys.push_back(key_of_word(word));
    }
    if (keys.empty()) return;
    try {
        const KeyboardMap map(display);
        for (Key key : keys) {
            for (KeyCode code : codes_of(map, key)) XTestFakeKeyEvent(display, code, False, CurrentTime);
        }
    } catch (const InputError&) {
        // No map to read: nothing can be found to release.
    }
}

// Asks the portal to release, in Mivora's session, what `state` says is down: keys by their evdev
// codes on the keyboard as it is (X key codes less 8; by their key symbols where the keyboard has
// none, as Mivora sent them then), and buttons. The messages go out on Mivora's own bus
// connection, the only one the portal takes input for that session from, each once the one before
// has been answered: the portal handles calls on a pool of threads and passes on in either order
// two that are waiting together (a Shift's release before its key's). Then the copy of the
// connection is closed, which ends the session: only once the last release is answered, for the
// portal may handle the end of the connection before a call still waiting.
void release_through_portal(::Display* display, const GuardedState& state, const PortalSession& portal) {
    if (portal.socket < 0) return;
    if (!portal.handle.empty()) {
        constexpr unsigned evdev_offset = 8;
        std::uint32_t serial = 1u << 30;  // far from the serials Mivora's own messages had reached
        const auto deadline = std::chrono::steady_clock::now() + answer_patience;
        bool answering = true;  // a portal that stops answering gets the rest without a wait, then the close
        const auto release = [&](wayland::PortalRelease what, std::uint32_t code) {
            const std::string message = wayland::portal_release_message(portal.handle, what, code, ++serial);
            std::size_t sent = 0;
            while (sent < message.size()) {
                const ssize_t wrote = ::send(portal.socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) return;
                sent += static_cast<std::size_t>(wrote);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (answering)
                answering = left.count() > 0 && wayland::wait_for_answers(portal.socket, serial, serial, left);
        };
        std::optional<KeyboardMap> map;
        try {
            map.emplace(display);
        } catch (const InputError&) {
            // No map to read: keys go by their symbols.
        }
        for (const auto& slot : state.keys) {
            const std::uint32_t word = slot.load(std::memory_order_acquire);
            if (word == 0) continue;
            const Key key = key_of_word(word);
            bool by_code = false;
            if (map) {
                for (KeyCode code : codes_of(*map, key)) {
                    if (code < evdev_offset) continue;
                    release(wayland::PortalRelease::key_code, code - evdev_offset);
                    by_code = true;
                }
            }
            const KeySym sym =
                key.is_named() ? named_key_keysym(key.named_key()) : character_keysym(key.character_value());
            if (!by_code && sym != NoSymbol)
                release(wayland::PortalRelease::key_symbol, static_cast<std::uint32_t>(sym));
        }
        for (MouseButton button : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
            if (state.buttons[x_button(button)].load(std::memory_order_acquire) != 0)
                release(wayland::PortalRelease::button, wayland::evdev_button(button));
        }
    }
    ::close(portal.socket);
}

void release_everything(::Display* display, const GuardedState& state) {
    release_keys(display, state);
    for (unsigned button = 1; button < 32; ++button) {
        if (state.buttons[button].load(std::memory_order_acquire) != 0) {
            XTestFakeButtonEvent(display, button, False, CurrentTime);
        }
    }
    XSync(display, False);

    bool any_lent = false;
    for (const auto& lent : state.lent) any_lent = any_lent || lent.load(std::memory_order_acquire) != 0;
    if (!any_lent) return;
    timespec delay{0, restore_delay_ns};
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
    for (unsigned code = 0; code < 256; ++code) {
        if (state.lent[code].load(std::memory_order_acquire) == 0) continue;
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, static_cast<int>(code), 2, none, 1);
    }
    XSync(display, False);
}

}  // namespace

void run_guardian(int link, const GuardedState& state, const std::string& display_name) {
    ::prctl(PR_SET_NAME, "mivora-guardian", 0, 0, 0);
    ignore_terminal_signals();
    keep_only_the_link(link);

    XSetIOErrorHandler(&on_lost_display);
    XSetErrorHandler(&on_error);
    ::Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (display == nullptr) {
        say("cannot open the X display");
        ::_exit(1);
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        say("the X server has no XTEST extension");
        ::_exit(1);
    }
    say("W");
    PortalSession portal;
    watch(display, portal);
    release_everything(display, state);
    release_through_portal(display, state, portal);
    ::_exit(0);
}

}  // namespace mivora::x11
