// mivora_bench_xtest_loop: the bare minimum a program can do to press something through XTest,
// as the benchmark's reference for the server's own limit: press and release back to back, sent
// together. With --flush-each, each event is sent on its own (as a program must when the press is
// to reach the server before a hold begins).
// Usage: mivora_bench_xtest_loop (--button N | --key KEYSYM) (--count N | --seconds S) [--flush-each]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage(const char* self) {
    std::fprintf(stderr, "usage: %s (--button N | --key KEYSYM) (--count N | --seconds S) [--flush-each]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned button = 0;
    std::string key;
    long long count = -1;
    double seconds = -1;
    bool flush_each = false;
    for (int i = 1; i < argc; i += 2) {
        if (std::string(argv[i]) == "--flush-each") {
            flush_each = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return usage(argv[0]);
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--button") {
            button = static_cast<unsigned>(std::atoi(value));
        } else if (arg == "--key") {
            key = value;
        } else if (arg == "--count") {
            count = std::atoll(value);
        } else if (arg == "--seconds") {
            seconds = std::atof(value);
        } else {
            return usage(argv[0]);
        }
    }
    if ((button == 0) == key.empty() || (count < 0) == (seconds < 0)) return usage(argv[0]);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xtest_loop: cannot open the X display\n");
        return 1;
    }
    KeyCode code = 0;
    if (!key.empty()) {
        const KeySym sym = XStringToKeysym(key.c_str());
        code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            std::fprintf(stderr, "xtest_loop: no key for %s\n", key.c_str());
            XCloseDisplay(display);
            return 1;
        }
    }

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (long long n = 0; count < 0 ? Clock::now() < end : n < count; ++n) {
        for (const Bool down : {True, False}) {
            if (code != 0) {
                XTestFakeKeyEvent(display, code, down, CurrentTime);
            } else {
                XTestFakeButtonEvent(display, button, down, CurrentTime);
            }
            if (flush_each || !down) XFlush(display);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
