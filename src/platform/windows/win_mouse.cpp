#include "platform/windows/win_mouse.h"

#include "platform/windows/injection.h"
#include "platform/windows/win_text.h"

#include <windows.h>

namespace mivora::win {
namespace {

DWORD flags_of(MouseButton button, bool up) {
    switch (button) {
        case MouseButton::left:
            return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
        case MouseButton::right:
            return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
        case MouseButton::middle:
            return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    }
    throw InputError("unknown mouse button");
}

}  // namespace

INPUT button_event(MouseButton button, bool up) {
    return mouse_button_event(flags_of(button, up));
}

void WinMouse::press(MouseButton button) {
    send_events({button_event(button, false)});
}

void WinMouse::release(MouseButton button) {
    send_events({button_event(button, true)});
}

void WinMouse::click(MouseButton button) {
    send_events({button_event(button, false), button_event(button, true)});
}

Point WinMouse::position() {
    POINT p;
    if (!GetCursorPos(&p)) throw_last_error("GetCursorPos");
    return {p.x, p.y};
}

void WinMouse::move_to(Point p) {
    if (!SetCursorPos(p.x, p.y)) throw_last_error("SetCursorPos");
}

ScreenSize WinScreen::size() {
    const ScreenSize size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (size.width <= 0 || size.height <= 0) throw InputError("GetSystemMetrics gave no primary screen size");
    return size;
}

}  // namespace mivora::win
