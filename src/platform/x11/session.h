#pragma once

#include "platform/x11/guardian.h"
#include "platform/x11/problems.h"

#include <X11/Xlib.h>

#include <memory>
#include <mutex>
#include <string>

namespace mivora::x11 {

// What a display that cannot be opened is reported as: names `name`, or $DISPLAY when it is empty.
std::string cannot_open_display(const std::string& name);

// One connection to an X server, closed on destruction.
class DisplayConnection {
public:
    // Opens the named display, or $DISPLAY when `name` is empty. Throws InputError naming the display.
    explicit DisplayConnection(const std::string& name = {});
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    ::Display* get() const { return display_; }
    // The display's name as Xlib resolved it (":0"), for opening further connections to it.
    std::string name() const;

private:
    ::Display* display_ = nullptr;
};

// The connection the keyboard, mouse and screen share. Xlib connections are not safe to use from
// two threads at once, so every use of `display` holds `mutex`.
struct Session {
    // Opens the display and checks that it can synthesise input (XTEST) and describe its keyboard
    // (XKEYBOARD). Throws InputError. Without a guardian, the reports go nowhere.
    // Problems the adapters cannot throw go to `diagnostics` while the session lives.
    explicit Session(const std::string& display_name = {}, std::shared_ptr<Guardian> guardian = nullptr,
                     Diagnostics* diagnostics = nullptr);

    ProblemSink problems;
    DisplayConnection display;
    std::mutex mutex;
    // Told of every lent key code, under `mutex`; keys and buttons it hears of from the record of
    // held input, through make_platform.
    const std::shared_ptr<Guardian> guardian;
};

}  // namespace mivora::x11
