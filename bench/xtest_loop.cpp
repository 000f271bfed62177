// mivora_bench_xtest_loop: the bare minimum a program can do to press something through XTest, as
// the benchmark's reference.
//   Back to back (no --hold/--delay): press and release sent together, the server's own limit. With
//   --flush-each, each event is sent on its own, as a program must when the press has to reach the
//   server before a hold begins.
//   Paced (--hold S --delay S): press, sleep until the hold has passed since the press was sent,
//   release, sleep to the schedule's next deadline on CLOCK_MONOTONIC: the best timing any player
//   can get from this machine and server, with holds timed the way Mivora times them.
// Usage: mivora_bench_xtest_loop (--button N | --key KEYSYM) (--count N | --seconds S)
//                                [--flush-each] [--hold S --delay S]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s (--button N | --key KEYSYM) (--count N | --seconds S) [--flush-each] "
                 "[--hold S --delay S]\n",
                 self);
    return 2;
}

struct Options {
    unsigned button = 0;
    std::string key;
    long long count = -1;
    double seconds = -1;
    bool flush_each = false;
    double hold = 0;
    double delay = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--flush-each") {
            o.flush_each = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--button") {
            o.button = static_cast<unsigned>(std::atoi(value));
        } else if (arg == "--key") {
            o.key = value;
        } else if (arg == "--count") {
            o.count = std::atoll(value);
        } else if (arg == "--seconds") {
            o.seconds = std::atof(value);
        } else if (arg == "--hold") {
            o.hold = std::atof(value);
        } else if (arg == "--delay") {
            o.delay = std::atof(value);
        } else {
            return false;
        }
    }
    return (o.button == 0) != o.key.empty() && (o.count < 0) != (o.seconds < 0) && o.hold >= 0 && o.delay >= 0;
}

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Sleeps until `deadline`, in ns on CLOCK_MONOTONIC.
void sleep_until(long long deadline) {
    const timespec target{static_cast<time_t>(deadline / 1000000000LL), static_cast<long>(deadline % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage(argv[0]);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xtest_loop: cannot open the X display\n");
        return 1;
    }
    KeyCode code = 0;
    if (!o.key.empty()) {
        const KeySym sym = XStringToKeysym(o.key.c_str());
        code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            std::fprintf(stderr, "xtest_loop: no key for %s\n", o.key.c_str());
            XCloseDisplay(display);
            return 1;
        }
    }
    const bool paced = o.hold > 0 || o.delay > 0;
    const long long hold_ns = static_cast<long long>(o.hold * 1e9);
    const long long delay_ns = static_cast<long long>(o.delay * 1e9);
    const auto send = [&](Bool down) {
        if (code != 0) {
            XTestFakeKeyEvent(display, code, down, CurrentTime);
        } else {
            XTestFakeButtonEvent(display, o.button, down, CurrentTime);
        }
        if (paced || o.flush_each || !down) XFlush(display);
    };

    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    long long deadline = monotonic_ns();  // when the schedule says the current press is due
    for (long long n = 0; o.count < 0 ? Clock::now() < end : n < o.count; ++n) {
        send(True);
        if (paced) {
            // A late press must not shorten its hold: the hold runs from the press as sent, and the
            // wait after the release makes up the lateness.
            sleep_until(monotonic_ns() + hold_ns);
            deadline += hold_ns;
        }
        send(False);
        if (paced) {
            deadline += delay_ns;
            sleep_until(deadline);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
