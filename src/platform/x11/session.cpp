#include "platform/x11/session.h"

#include "platform/input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace mivora::x11 {
namespace {

std::string describe(const std::string& name) {
    const char* env = std::getenv("DISPLAY");
    if (name.empty() && (env == nullptr || *env == '\0')) return "(DISPLAY is not set)";
    std::string quoted = "\"";
    quoted += name.empty() ? env : name.c_str();
    quoted += '"';
    return quoted;
}

}  // namespace

std::string cannot_open_display(const std::string& name) {
    std::string message = "Cannot open the X display ";
    message += describe(name);
    return message;
}

DisplayConnection::DisplayConnection(const std::string& name)
    : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
    if (display_ == nullptr) throw InputError(cannot_open_display(name));
}

DisplayConnection::~DisplayConnection() {
    XCloseDisplay(display_);
}

std::string DisplayConnection::name() const {
    return DisplayString(display_);
}

Session::Session(const std::string& display_name, std::shared_ptr<Guardian> guardian, Diagnostics* diagnostics)
    : problems(diagnostics),
      display(display_name), guardian(guardian ? std::move(guardian) : Guardian::none()) {
    // Besides asking, this registers the display with libXext, whose per-process record is made on
    // first use without a lock and freed with the last display. Made here, before the listener's
    // thread opens its own display, the record is never made by two threads at once.
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor)) {
        throw InputError("The X server " + display.name() + " has no XTEST extension to synthesise input");
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display.get(), &opcode, &event_base, &error_base, &major, &minor)) {
        throw InputError("The X server " + display.name() + " has no usable XKEYBOARD extension");
    }
}

}  // namespace mivora::x11
