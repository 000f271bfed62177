#include "platform/x11/mouse.h"

#include "platform/x11/error_trap.h"
#include "platform/x11/keysyms.h"

#include <X11/extensions/XTest.h>

#include <string>

namespace mivora::x11 {
namespace {

// clang-format off
const char* button_name(MouseButton button) {
    switch (button) {
        case MouseButton::left: return "the left button";
        case MouseButton::middle: return "the middle button";
        case MouseButton::right: return "the right button";
    }
    return "a button";
}
// clang-format on

}  // namespace

X11Mouse::X11Mouse(std::shared_ptr<Session> session)
    : session_(std::move(session)), display_(session_->display.get()) {}

void X11Mouse::press(MouseButton button) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    XTestFakeButtonEvent(display_, x_button(button), True, CurrentTime);
    XFlush(display_);
    trap.check([&] { return std::string("Cannot press ") + button_name(button); });
}

void X11Mouse::release(MouseButton button) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    XTestFakeButtonEvent(display_, x_button(button), False, CurrentTime);
    XFlush(display_);
    trap.check([&] { return std::string("Cannot release ") + button_name(button); });
}

void X11Mouse::click(MouseButton button) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    XTestFakeButtonEvent(display_, x_button(button), True, CurrentTime);
    XTestFakeButtonEvent(display_, x_button(button), False, CurrentTime);
    XFlush(display_);
    trap.check([&] { return std::string("Cannot click ") + button_name(button); });
}

Point X11Mouse::position() {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &window_x, &window_y, &mask);
    trap.check("Cannot read the pointer position");
    return {root_x, root_y};
}

void X11Mouse::move_to(Point p) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), p.x, p.y, CurrentTime);
    XFlush(display_);
    trap.check("Cannot move the pointer");
}

}  // namespace mivora::x11
