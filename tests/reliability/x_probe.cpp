// An independent view of the X server's input state for the reliability scripts, on a connection
// of its own and with no code from Mivora. One command per run:
//
//   x_probe state                  prints "keys=<codes,...> buttons=<mask>"; status 0 when nothing is down
//   x_probe wait-clear <ms>        waits until nothing is down; prints the state; status 1 on timeout
//   x_probe keymap                 prints a digest of the whole keyboard mapping
//   x_probe unfocus                gives the keyboard focus to nobody, so synthetic keys reach no window
//   x_probe close <window>         asks a top-level window to close, as a window manager's close button does
//   x_probe release                releases through XTest whatever is down, so that one failure is not
//                                  counted again at the next check
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct InputState {
    std::vector<int> keys;
    unsigned buttons = 0;
    bool clear() const { return keys.empty() && buttons == 0; }
};

InputState read_state(Display* display) {
    InputState state;
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    for (int code = 0; code < 256; ++code) {
        if (keymap[code / 8] & (1 << (code % 8))) state.keys.push_back(code);
    }
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y, &mask);
    state.buttons = mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
    return state;
}

void print_state(const InputState& state) {
    std::string codes;
    for (int code : state.keys) {
        // Appended piece by piece: GCC 12 at -O3 takes `"," + std::to_string(...)` for an
        // overlapping copy (-Wrestrict, a false alarm) and the build treats warnings as errors.
        if (!codes.empty()) codes += ',';
        codes += std::to_string(code);
    }
    std::printf("keys=%s buttons=%u\n", codes.c_str(), state.buttons >> 8);
}

// FNV-1a over every key code's symbols: equal digests mean an unchanged keyboard mapping.
std::uint64_t keymap_digest(Display* display) {
    int min_code = 0, max_code = 0, per_code = 0;
    XDisplayKeycodes(display, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per_code);
    std::uint64_t hash = 1469598103934665603ull;
    const int count = (max_code - min_code + 1) * per_code;
    for (int i = 0; i < count; ++i) {
        // Trailing NoSymbol columns vary with the widest key; count only what a key carries.
        const std::uint64_t value = (static_cast<std::uint64_t>(i / per_code) << 32) ^ syms[i];
        if (syms[i] == NoSymbol) continue;
        for (int b = 0; b < 8; ++b) {
            hash ^= (value >> (8 * b)) & 0xff;
            hash *= 1099511628211ull;
        }
    }
    XFree(syms);
    return hash;
}

void send_close_request(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

int usage() {
    std::fprintf(stderr, "usage: x_probe state | wait-clear <ms> | keymap | unfocus | close <window> | release\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_probe: cannot open the display\n");
        return 3;
    }
    int status = 0;
    if (command == "state") {
        const InputState state = read_state(display);
        print_state(state);
        status = state.clear() ? 0 : 1;
    } else if (command == "wait-clear" && argc == 3) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[2]));
        InputState state = read_state(display);
        while (!state.clear() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state = read_state(display);
        }
        print_state(state);
        status = state.clear() ? 0 : 1;
    } else if (command == "keymap") {
        std::printf("%016llx\n", static_cast<unsigned long long>(keymap_digest(display)));
    } else if (command == "unfocus") {
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
        XSync(display, False);
    } else if (command == "release") {
        const InputState state = read_state(display);
        for (int code : state.keys) XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
        for (unsigned button = 1; button <= 5; ++button) {
            if (state.buttons & (Button1Mask << (button - 1))) XTestFakeButtonEvent(display, button, False, CurrentTime);
        }
        XSync(display, False);
    } else if (command == "close" && argc == 3) {
        send_close_request(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
