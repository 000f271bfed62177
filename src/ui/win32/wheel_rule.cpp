#include "ui/win32/wheel_rule.h"

#include "ui/common/wheel.h"

#include <stdexcept>

namespace mivora {
namespace {

thread_local WheelRule* active_rule = nullptr;

}  // namespace

WheelRule::WheelRule(std::function<void(int)> scroll) : scroll_(std::move(scroll)) {
    if (active_rule) throw std::logic_error("one wheel rule per thread");
    hook_.reset(SetWindowsHookExW(WH_GETMESSAGE, hook, nullptr, GetCurrentThreadId()));
    if (!hook_) throw std::runtime_error("cannot watch the mouse wheel");
    active_rule = this;
}

WheelRule::~WheelRule() {
    active_rule = nullptr;
}

LRESULT CALLBACK WheelRule::hook(int code, WPARAM wparam, LPARAM lparam) {
    // Each message is seen once as it is taken from the queue; a look without taking it is not a turn.
    if (code == HC_ACTION && wparam == PM_REMOVE && active_rule) {
        const MSG* msg = reinterpret_cast<const MSG*>(lparam);
        if (msg->message == WM_MOUSEWHEEL) {
            const int steps = active_rule->steps_.add(GET_WHEEL_DELTA_WPARAM(msg->wParam));
            if (steps != 0) active_rule->scroll_(steps);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace mivora
