#pragma once

#include "platform/input.h"
#include "platform/windows/win_guardian.h"

#include <array>
#include <memory>
#include <mutex>

#include <windows.h>

namespace mivora::win {

// The mouse through SendInput (buttons) and the cursor functions of user32 (position), in the
// physical pixels of the virtual screen when the process is per-monitor DPI aware. SendInput
// presses physical buttons, so a button is mapped through the user's swap setting when pressed;
// its release goes to the physical button its press went to, even if the setting changed since.
class WinMouse final : public Mouse {
public:
    // `guardian`, if any, is kept alive as long as the mouse can press.
    explicit WinMouse(std::shared_ptr<Guardian> guardian = nullptr) : guardian_(std::move(guardian)) {}
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    // The press and the release go out in one SendInput call.
    void click(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;

private:
    std::shared_ptr<Guardian> guardian_;
    std::mutex mutex_;
    std::array<DWORD, 3> held_{};  // per MouseButton, the flag its press was sent with; 0 when not held
};

// The monitors, from MonitorFromPoint and GetMonitorInfo.
class WinScreen final : public Screen {
public:
    Rect bounds_at(Point p) override;
};

}  // namespace mivora::win
