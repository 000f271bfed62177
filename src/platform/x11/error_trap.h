#pragma once

#include <X11/Xlib.h>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace mivora::x11 {

// Catches the X errors caused by requests this thread sends on `display` while the trap lives, so a
// refused request becomes an InputError instead of Xlib's default handler ending the process.
// Errors outside any trap are reported (problems.h) and otherwise ignored. Traps nest; a trap
// must be destroyed on the thread that made it.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether an error has arrived so far (without asking the server).
    bool failed() const { return error_.has_value(); }
    // Throws InputError "<what>: <X error text>" if an error has arrived so far.
    void check(std::string_view what) const;
    // The same, for a description that takes work to make: `describe` is called only on an error.
    template <std::invocable Describe>
    void check(Describe&& describe) const {
        if (failed()) check(std::string_view(describe()));
    }
    // Waits until the server has handled every request sent so far, then checks.
    void sync_and_check(std::string_view what) const;

private:
    static int on_error(::Display* display, XErrorEvent* event);

    ::Display* display_;
    unsigned long first_serial_;
    ErrorTrap* outer_;
    std::optional<XErrorEvent> error_;
};

// Xlib's description of an error, with the request that caused it: "BadValue (...) in request 132.2".
std::string describe_x_error(::Display* display, const XErrorEvent& event);

}  // namespace mivora::x11
