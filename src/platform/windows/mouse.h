#pragma once

#include "platform/input.h"

#include <array>
#include <mutex>

#include <windows.h>

namespace mivora::win {

// The press (or release) of `button` as SendInput takes it, through the user's swap setting now.
INPUT button_event(MouseButton button, bool up);

// The mouse through SendInput (buttons) and the cursor functions of user32 (position), in the
// physical pixels of the virtual screen when the process is per-monitor DPI aware. A plain sender,
// with no rules about what is held (engine/held_input.h has them). SendInput presses physical
// buttons, so a button is mapped through the user's swap setting when pressed; its release goes to
// the physical button its press went to, even if the setting changed since.
class WinMouse final : public Mouse {
public:
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    // The press and the release go out in one SendInput call.
    void click(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;

private:
    std::mutex mutex_;
    std::array<DWORD, 3> held_{};  // per MouseButton, the flag its press was sent with; 0 when not held
};

// The monitors, from MonitorFromPoint and GetMonitorInfo.
class WinScreen final : public Screen {
public:
    Rect bounds_at(Point p) override;
};

}  // namespace mivora::win
