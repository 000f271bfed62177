#pragma once

#include "platform/input.h"

#include <windows.h>

namespace mivora::win {

// The press (or release) of `button` as SendInput takes it.
INPUT button_event(MouseButton button, bool up);

// The mouse through SendInput (buttons) and the cursor functions of user32 (position), in the
// physical pixels of the virtual screen when the process is per-monitor DPI aware. A plain sender,
// with no rules about what is held (engine/held_input.h has them).
class WinMouse final : public Mouse {
public:
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    // The press and the release go out in one SendInput call.
    void click(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;
};

// The primary screen's size from GetSystemMetrics.
class WinScreen final : public Screen {
public:
    ScreenSize size() override;
};

}  // namespace mivora::win
