#include "platform/x11/screen.h"

#include "platform/x11/error_trap.h"

namespace mivora::x11 {

X11Screen::X11Screen(std::shared_ptr<Session> session) : session_(std::move(session)) {}

Rect X11Screen::bounds_at(Point) {
    std::lock_guard lock(session_->mutex);
    ::Display* display = session_->display.get();
    ErrorTrap trap(display);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status ok =
        XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
    trap.check("Cannot read the screen size");
    if (!ok || width == 0 || height == 0) throw InputError("Cannot read the screen size");
    return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace mivora::x11
