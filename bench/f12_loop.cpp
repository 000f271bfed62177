// mivora_bench_f12_loop: the least a program can do to start and stop a key loop with F12, as the
// floor of the benchmark's F12 figures. One thread: it hears F12 as an XInput 2 raw key event (as
// Mivora's listener does), presses and releases the key with XTest, and waits for its deadlines in
// poll on the X connection, so that F12 during a hold or a delay is seen at once.
// Prints "ready", then "running" and "stopped" as F12 toggles the loop; ends on SIGTERM or SIGINT.
//
// Usage: mivora_bench_f12_loop --key KEYSYM --hold S --delay S
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t stop_requested = 0;

void on_signal(int) {
    stop_requested = 1;
}

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct F12Watch {
    Display* display;
    int opcode = 0;
    bool down = false;  // F12 is held: its further presses are auto-repeat

    // Reads what has come; true when F12 went down (a toggle).
    bool toggled() {
        bool toggle = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie)) continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(raw->detail), 0, 0) == XK_F12) {
                if (cookie.evtype == XI_RawKeyRelease) {
                    down = false;
                } else if (!down) {
                    down = true;
                    toggle = !toggle;
                }
            }
            XFreeEventData(display, &cookie);
        }
        return toggle;
    }

    // Waits until `deadline` (ns) or F12, whichever comes first; true on F12.
    bool wait_until(long long deadline) {
        for (;;) {
            if (toggled()) return true;
            if (stop_requested) return false;
            const long long left = deadline < 0 ? -1 : deadline - monotonic_ns();
            if (deadline >= 0 && left <= 0) return false;
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            timespec timeout{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
            if (ppoll(&p, 1, deadline < 0 ? nullptr : &timeout, nullptr) < 0 && errno != EINTR) return false;
        }
    }
};

void say(const char* state) {
    std::printf("%s\n", state);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string key;
    double hold = -1, delay = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--key") == 0)
            key = argv[i + 1];
        else if (std::strcmp(argv[i], "--hold") == 0)
            hold = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--delay") == 0)
            delay = std::atof(argv[i + 1]);
    }
    if (key.empty() || hold < 0 || delay < 0 || argc != 7) {
        std::fprintf(stderr, "usage: %s --key KEYSYM --hold S --delay S\n", argv[0]);
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;  // no SA_RESTART: poll must return on the signal
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "f12_loop: cannot open the X display\n");
        return 1;
    }
    F12Watch f12{display};
    int event_base = 0, error_base = 0, major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &f12.opcode, &event_base, &error_base) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        std::fprintf(stderr, "f12_loop: the X server has no XInput 2\n");
        return 1;
    }
    unsigned char bits[XIMaskLen(XI_RawKeyRelease)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    const KeySym sym = XStringToKeysym(key.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        std::fprintf(stderr, "f12_loop: no key for %s\n", key.c_str());
        return 1;
    }
    XSync(display, False);
    say("ready");

    const long long hold_ns = static_cast<long long>(hold * 1e9), delay_ns = static_cast<long long>(delay * 1e9);
    while (!stop_requested) {
        if (!f12.wait_until(-1)) continue;
        say("running");
        for (;;) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XFlush(display);
            const bool stop = f12.wait_until(monotonic_ns() + hold_ns);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XFlush(display);
            if (stop || stop_requested || f12.wait_until(monotonic_ns() + delay_ns) || stop_requested) break;
        }
        say("stopped");
    }
    XCloseDisplay(display);
    return 0;
}
