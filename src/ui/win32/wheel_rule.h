#pragma once

#include "platform/windows/handles.h"
#include "ui/common/wheel.h"

#include <functional>

namespace mivora {

// The application-wide wheel rule: every wheel turn taken from the UI thread's message queue, for
// any window of the application (the About dialog and message boxes included), also scrolls by the
// steps it completes (ui/common/wheel.h). The window under the pointer still gets the turn. One at a time per thread.
class WheelRule {
public:
    explicit WheelRule(std::function<void(int steps)> scroll);
    ~WheelRule();
    WheelRule(const WheelRule&) = delete;
    WheelRule& operator=(const WheelRule&) = delete;

private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam);

    std::function<void(int)> scroll_;
    WheelSteps steps_;
    UniqueHook hook_;
};

}  // namespace mivora
