#pragma once

#include "platform/input.h"

namespace mivora::win {

// The mouse through SendInput (buttons) and the cursor functions of user32 (position), in the
// physical pixels of the virtual screen when the process is per-monitor DPI aware.
class WinMouse final : public Mouse {
public:
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;
};

// The primary screen's size from GetSystemMetrics.
class WinScreen final : public Screen {
public:
    ScreenSize size() override;
};

}  // namespace mivora::win
