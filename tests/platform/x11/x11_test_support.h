#pragma once

// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mivora::x11::testing {

using namespace std::chrono_literals;

// Generous, for a slow and busy machine: the tests wait for conditions, never for fixed times.
inline constexpr std::chrono::milliseconds patience{10'000};

#define MIVORA_REQUIRE_DISPLAY()                                                                              \
    do {                                                                                                      \
        if (!::mivora::x11::testing::display_available())                                                     \
            GTEST_SKIP() << "No X display: DISPLAY is not set (scripts/test starts an Xvfb for these tests)"; \
    } while (0)

bool display_available();

// Polls `condition` every few milliseconds until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = patience);

// The test's own connection, independent of the code under test.
class Connection {
public:
    explicit Connection(const std::string& name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ::Display* get() const { return display_; }

    // Key codes the server reports down right now.
    std::vector<int> keys_down() const;
    // Pointer buttons 1-5 the server reports down right now (a bit mask).
    unsigned buttons_down() const;
    // The whole core keyboard mapping, read fresh from the server.
    std::vector<KeySym> keyboard_mapping() const;
    // The first keysym of `code`, read fresh from the server (no client-side cache).
    KeySym keysym_of(int code) const;
    // Presses and releases the key carrying `sym` through this connection's own XTest requests.
    void tap(KeySym sym) const;
    // Presses (or releases) it, as another program would.
    void send_key(KeySym sym, bool down) const;

private:
    ::Display* display_;
};

// An independent observer of what reaches the server: raw XInput2 events of the master devices,
// on its own connection and thread.
class RawObserver {
public:
    struct Event {
        int type;    // XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion
        int detail;  // key code or button number
    };

    RawObserver();
    ~RawObserver();
    RawObserver(const RawObserver&) = delete;
    RawObserver& operator=(const RawObserver&) = delete;

    // Waits until an event of `type` and `detail` has been seen; returns whether it was.
    bool wait_for(int type, int detail, std::chrono::milliseconds timeout = patience);
    // Waits until an event of `type` has been seen, returning its detail.
    std::optional<int> wait_for_any(int type, std::chrono::milliseconds timeout = patience);
    std::vector<Event> events();
    void clear();

private:
    void watch();

    Connection connection_;
    int opcode_ = 0;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable seen_;
    std::vector<Event> events_;
    bool stopping_ = false;
    std::thread thread_;
};

// A plain top-level window that has the input focus and reads the keys typed into it as text.
class FocusedWindow {
public:
    FocusedWindow();
    ~FocusedWindow();
    FocusedWindow(const FocusedWindow&) = delete;
    FocusedWindow& operator=(const FocusedWindow&) = delete;

    // A key press as the window's toolkit would read it: its text (UTF-8) and keysym.
    struct Typed {
        std::string text;
        KeySym keysym;
    };
    // The next key press, whatever it is.
    std::optional<Typed> next_key_press(std::chrono::milliseconds timeout = patience);
    // The next key press that types text, skipping modifiers and other keys without text.
    std::optional<Typed> next_text(std::chrono::milliseconds timeout = patience);

private:
    Connection connection_;
    Window window_ = 0;
    XIM input_method_ = nullptr;
    XIC input_context_ = nullptr;
};

// Runs a program with arguments and waits for it; returns its exit status, or -1 when it could not
// be started.
int run_program(const std::vector<std::string>& argv);

// Whether a program of this name is on PATH.
bool program_available(const std::string& name);

// UTF-8 of one code point.
std::string utf8(char32_t c);

}  // namespace mivora::x11::testing
