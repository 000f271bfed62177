#include "platform/windows/mouse.h"

#include "platform/windows/injection.h"
#include "platform/windows/text.h"

#include <windows.h>

namespace mivora::win {
namespace {

bool buttons_swapped() {
    return GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

std::size_t index_of(MouseButton button) {
    switch (button) {
        case MouseButton::left:
            return 0;
        case MouseButton::right:
            return 1;
        case MouseButton::middle:
            return 2;
    }
    throw InputError("unknown mouse button");
}

// The release that undoes a press sent with `down`.
DWORD release_of(DWORD down) {
    switch (down) {
        case MOUSEEVENTF_LEFTDOWN:
            return MOUSEEVENTF_LEFTUP;
        case MOUSEEVENTF_RIGHTDOWN:
            return MOUSEEVENTF_RIGHTUP;
        default:
            return MOUSEEVENTF_MIDDLEUP;
    }
}

// The SendInput flags that press (or release) `button` as the user sees it: "left" is the primary
// button, which is the physical right one when the user has swapped the buttons.
DWORD button_flags(MouseButton button, bool swapped, bool up) {
    switch (button) {
        case MouseButton::left:
            if (swapped) return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
            return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
        case MouseButton::right:
            if (swapped) return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
            return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
        case MouseButton::middle:
            return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    }
    throw InputError("unknown mouse button");
}

}  // namespace

INPUT button_event(MouseButton button, bool up) {
    return mouse_button_event(button_flags(button, buttons_swapped(), up));
}

void WinMouse::press(MouseButton button) {
    const std::size_t index = index_of(button);
    const DWORD down = button_flags(button, buttons_swapped(), false);
    send_events({mouse_button_event(down)});
    std::lock_guard lock(mutex_);
    held_[index] = down;
}

void WinMouse::release(MouseButton button) {
    const std::size_t index = index_of(button);
    DWORD up;
    {
        std::lock_guard lock(mutex_);
        up = held_[index] != 0 ? release_of(held_[index]) : button_flags(button, buttons_swapped(), true);
        held_[index] = 0;
    }
    send_events({mouse_button_event(up)});
}

void WinMouse::click(MouseButton button) {
    const std::size_t index = index_of(button);
    DWORD down;
    {
        // A click on a button that is held goes to the physical button that holds it, so it lets go.
        std::lock_guard lock(mutex_);
        down = held_[index] != 0 ? held_[index] : button_flags(button, buttons_swapped(), false);
        held_[index] = 0;
    }
    send_events({mouse_button_event(down), mouse_button_event(release_of(down))});
}

Point WinMouse::position() {
    POINT p;
    if (!GetCursorPos(&p)) throw_last_error("GetCursorPos");
    return {p.x, p.y};
}

void WinMouse::move_to(Point p) {
    if (!SetCursorPos(p.x, p.y)) throw_last_error("SetCursorPos");
}

Rect WinScreen::bounds_at(Point p) {
    const HMONITOR monitor = MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) throw_last_error("GetMonitorInfo");
    const RECT& r = info.rcMonitor;
    if (r.right <= r.left || r.bottom <= r.top) throw InputError("GetMonitorInfo gave an empty monitor");
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace mivora::win
