#pragma once

#include "platform/input.h"
#include "platform/windows/win_guardian.h"

#include <memory>

namespace mivora::win {

// The mouse through SendInput (buttons) and the cursor functions of user32 (position), in the
// physical pixels of the virtual screen when the process is per-monitor DPI aware.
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
};

// The primary screen's size from GetSystemMetrics.
class WinScreen final : public Screen {
public:
    ScreenSize size() override;
};

}  // namespace mivora::win
