#include "x11_test_support.h"

#include "text/utf8.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace mivora::x11::testing {

namespace {

// An X server started without -noreset resets whenever its last client leaves, refusing connections
// for a moment; one connection held for the whole run keeps it up between the tests.
//
// The same connection keeps Xlib's extension records alive. libXext (for its generic events) and
// libXi each make a record of the process on first use, without a lock, and free it with the last
// display that used it. Two threads using one for the first time at once (a listener starting its
// XInput beside a test tapping a key through XTest) would each make one, and one would be lost.
// Registered here, before any test starts a thread, the records live until the end of the run.
class ServerKeeper : public ::testing::Environment {
public:
    void SetUp() override {
        if (!display_available()) return;
        if (!eventually([&] { return (display_ = XOpenDisplay(nullptr)) != nullptr; })) return;
        int event = 0, error = 0, major = 0, minor = 0;
        XTestQueryExtension(display_, &event, &error, &major, &minor);
        major = 2;
        minor = 2;
        XIQueryVersion(display_, &major, &minor);
    }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }

private:
    ::Display* display_ = nullptr;
};

[[maybe_unused]] const ::testing::Environment* const server_keeper =
    ::testing::AddGlobalTestEnvironment(new ServerKeeper);

}  // namespace

bool display_available() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

Connection::Connection(const std::string& name) : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
    if (display_ == nullptr) throw std::runtime_error("the test cannot open the X display");
}

Connection::~Connection() {
    XCloseDisplay(display_);
}

std::vector<int> Connection::keys_down() const {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    std::vector<int> down;
    for (int code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8))) down.push_back(code);
    }
    return down;
}

unsigned Connection::buttons_down() const {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

std::vector<KeySym> Connection::keyboard_mapping() const {
    int min = 0, max = 0, per_code = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per_code);
    std::vector<KeySym> mapping(syms, syms + (max - min + 1) * per_code);
    XFree(syms);
    return mapping;
}

KeySym Connection::keysym_of(int code) const {
    int per_code = 0;
    KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(code), 1, &per_code);
    const KeySym sym = syms != nullptr && per_code > 0 ? syms[0] : NoSymbol;
    XFree(syms);
    return sym;
}

void Connection::tap(KeySym sym) const {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) throw std::runtime_error("no key carries the keysym to tap");
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void Connection::send_key(KeySym sym, bool down) const {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) throw std::runtime_error("no key carries the keysym to send");
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
}

RawObserver::RawObserver() : wake_fd_(eventfd(0, EFD_CLOEXEC)) {
    ::Display* display = connection_.get();
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode_, &event, &error)) {
        throw std::runtime_error("the X server has no XInput extension");
    }
    int major = 2, minor = 0;
    XIQueryVersion(display, &major, &minor);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion}) {
        XISetMask(bits, type);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    thread_ = std::thread([this] { watch(); });
}

RawObserver::~RawObserver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
    thread_.join();
    close(wake_fd_);
}

void RawObserver::watch() {
    ::Display* display = connection_.get();
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xcookie.type != GenericEvent || event.xcookie.extension != opcode_) continue;
            if (!XGetEventData(display, &event.xcookie)) continue;
            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
            {
                std::lock_guard lock(mutex_);
                events_.push_back({event.xcookie.evtype, raw->detail});
            }
            XFreeEventData(display, &event.xcookie);
            seen_.notify_all();
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        poll(fds, 2, -1);
    }
}

bool RawObserver::wait_for(int type, int detail, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, timeout, [&] {
        return std::any_of(events_.begin(), events_.end(),
                           [&](const Event& e) { return e.type == type && e.detail == detail; });
    });
}

std::optional<int> RawObserver::wait_for_any(int type, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<int> detail;
    seen_.wait_for(lock, timeout, [&] {
        const auto it = std::find_if(events_.begin(), events_.end(), [&](const Event& e) { return e.type == type; });
        if (it != events_.end()) detail = it->detail;
        return detail.has_value();
    });
    return detail;
}

std::vector<RawObserver::Event> RawObserver::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

void RawObserver::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

FocusedWindow::FocusedWindow() {
    // Text in UTF-8 whatever the environment's locale, and no external input method to wait for.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    XSetLocaleModifiers("@im=none");
    ::Display* display = connection_.get();
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 10, 10, 200, 100, 0,
                                  BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
    XMapRaised(display, window_);
    XEvent event;
    do {
        XWindowEvent(display, window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(display, window_, RevertToParent, CurrentTime);
    // Xlib loads the keyboard map at the first key it translates and misses a change of the map
    // that arrives while it does; translate one key now, as a window that has been typed into has.
    XKeyEvent probe{};
    probe.type = KeyPress;
    probe.display = display;
    probe.window = window_;
    probe.keycode = XKeysymToKeycode(display, XK_space);
    char text[8];
    KeySym keysym = NoSymbol;
    XLookupString(&probe, text, sizeof text, &keysym, nullptr);
    XSync(display, False);
    input_method_ = XOpenIM(display, nullptr, nullptr, nullptr);
    if (input_method_ != nullptr) {
        input_context_ = XCreateIC(input_method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                   window_, XNFocusWindow, window_, nullptr);
    }
}

FocusedWindow::~FocusedWindow() {
    if (input_context_ != nullptr) XDestroyIC(input_context_);
    if (input_method_ != nullptr) XCloseIM(input_method_);
    XDestroyWindow(connection_.get(), window_);
    XSync(connection_.get(), False);
}

std::optional<FocusedWindow::Typed> FocusedWindow::next_key_press(std::chrono::milliseconds timeout) {
    ::Display* display = connection_.get();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        if (event.type != KeyPress) continue;
        char text[64] = {};
        KeySym keysym = NoSymbol;
        int length = 0;
        if (input_context_ != nullptr) {
            Status status = 0;
            length = Xutf8LookupString(input_context_, &event.xkey, text, sizeof text - 1, &keysym, &status);
        } else {
            length = XLookupString(&event.xkey, text, sizeof text - 1, &keysym, nullptr);
        }
        return Typed{std::string(text, static_cast<std::size_t>(std::max(length, 0))), keysym};
    }
    return std::nullopt;
}

std::optional<FocusedWindow::Typed> FocusedWindow::next_text(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return std::nullopt;
        auto typed = next_key_press(left);
        if (!typed || !typed->text.empty()) return typed;
    }
}

int run_program(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool program_available(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string utf8(char32_t c) { return encode_utf8(c); }

}  // namespace mivora::x11::testing
