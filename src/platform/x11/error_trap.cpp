#include "platform/x11/error_trap.h"

#include "platform/input.h"
#include "platform/x11/problems.h"

#include <cstdio>

namespace mivora::x11 {
namespace {

// Xlib has one error handler for the whole process; each thread points it at its innermost trap.
thread_local ErrorTrap* current_trap = nullptr;

}  // namespace

ErrorTrap::ErrorTrap(::Display* display)
    : display_(display), first_serial_(NextRequest(display)), outer_(current_trap) {
    // Set on every trap, not once: a toolkit that connects later (Qt does, after the backend when the
    // display is checked first) installs its own handler, and ours must be the one in force here.
    XSetErrorHandler(&ErrorTrap::on_error);
    current_trap = this;
}

ErrorTrap::~ErrorTrap() {
    current_trap = outer_;
}

void ErrorTrap::check(std::string_view what) const {
    if (error_) throw InputError(std::string(what) + ": " + describe_x_error(display_, *error_));
}

void ErrorTrap::sync_and_check(std::string_view what) const {
    XSync(display_, False);
    check(what);
}

int ErrorTrap::on_error(::Display* display, XErrorEvent* event) {
    // An error belongs to the innermost trap on this thread that covers its display and request;
    // errors of requests sent before the trap was made are not its business.
    for (ErrorTrap* trap = current_trap; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display && event->serial >= trap->first_serial_) {
            if (!trap->error_) trap->error_ = *event;
            return 0;
        }
    }
    report_problem("X error: " + describe_x_error(display, *event));
    return 0;
}

std::string describe_x_error(::Display* display, const XErrorEvent& event) {
    char text[256] = {};
    XGetErrorText(display, event.error_code, text, sizeof text);
    return std::string(text) + " in request " + std::to_string(event.request_code) + "." +
           std::to_string(event.minor_code);
}

}  // namespace mivora::x11
