// mivora_bench_witness: the benchmark's independent observer. It watches every key and button
// event the X server processes, from any client, as XInput2 raw events on a connection of its own,
// and writes one line per event stamped with CLOCK_MONOTONIC (the clock behind steady_clock):
//
//   <nanoseconds> kp|kr|bp|br <key symbol name or button number>[ repeat]
//   <nanoseconds> mv -          (pointer motion, with --motion only)
//
// A line "# ready <nanoseconds>" comes first, once the selection is in place. Output is flushed
// whenever the event queue runs dry, so a reader sees each event soon after it happened.
// Usage: mivora_bench_witness [--out FILE] [--motion]; ends on SIGTERM or SIGINT, or when the server
// goes away.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <cstdio>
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

// Key symbol names by key code, looked up once per code; a keyboard map change empties it.
class KeyNames {
public:
    explicit KeyNames(Display* display) : display_(display) {}
    const char* name(int code) {
        if (code < 0 || code > 255) return "?";
        std::string& n = names_[static_cast<std::size_t>(code)];
        if (n.empty()) {
            const KeySym sym = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0);
            const char* s = sym == NoSymbol ? nullptr : XKeysymToString(sym);
            n = s ? s : "code" + std::to_string(code);
        }
        return n.c_str();
    }
    void forget() { names_.fill({}); }

private:
    Display* display_;
    std::array<std::string, 256> names_;
};

bool select_raw_events(Display* display, int* opcode, bool motion) {
    int event_base = 0, error_base = 0;
    if (!XQueryExtension(display, "XInputExtension", opcode, &event_base, &error_base)) return false;
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    if (motion) XISetMask(bits, XI_RawMotion);
    // Master devices only: a slave's event would otherwise arrive twice.
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    FILE* out = stdout;
    bool motion = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--motion") == 0) {
            motion = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = std::fopen(argv[++i], "w");
            if (out == nullptr) {
                std::fprintf(stderr, "witness: cannot write %s: %s\n", argv[i], std::strerror(errno));
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--out FILE] [--motion]\n", argv[0]);
            return 2;
        }
    }
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

    struct sigaction action {};
    action.sa_handler = on_signal;  // no SA_RESTART: poll must return on the signal
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "witness: cannot open the X display\n");
        return 1;
    }
    int opcode = 0;
    if (!select_raw_events(display, &opcode, motion)) {
        std::fprintf(stderr, "witness: the X server has no XInput 2\n");
        XCloseDisplay(display);
        return 1;
    }
    KeyNames keys(display);
    std::fprintf(out, "# ready %lld\n", monotonic_ns());
    std::fflush(out);

    const int fd = ConnectionNumber(display);
    while (!stop_requested) {
        while (!stop_requested && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const long long now = monotonic_ns();
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                keys.forget();
                continue;
            }
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie)) continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            const bool repeat = (raw->flags & XIKeyRepeat) != 0;
            switch (cookie.evtype) {
                case XI_RawKeyPress:
                    std::fprintf(out, "%lld kp %s%s\n", now, keys.name(raw->detail), repeat ? " repeat" : "");
                    break;
                case XI_RawKeyRelease:
                    std::fprintf(out, "%lld kr %s\n", now, keys.name(raw->detail));
                    break;
                case XI_RawButtonPress:
                    std::fprintf(out, "%lld bp %d\n", now, raw->detail);
                    break;
                case XI_RawButtonRelease:
                    std::fprintf(out, "%lld br %d\n", now, raw->detail);
                    break;
                case XI_RawMotion:
                    std::fprintf(out, "%lld mv -\n", now);
                    break;
                default:
                    break;
            }
            XFreeEventData(display, &cookie);
        }
        std::fflush(out);
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, -1) < 0 && errno != EINTR) break;
        if (pfd.revents & (POLLHUP | POLLERR)) break;
    }
    std::fflush(out);
    if (out != stdout) std::fclose(out);
    XCloseDisplay(display);
    return 0;
}
