#include "platform/windows/win_key_listener.h"

#include "platform/windows/injection.h"

#include <windows.h>

namespace mivora::win {
namespace {

// What the hook procedure of this thread reports to. The system calls a low-level hook on the
// thread that installed it, so a thread-local is all the procedure needs.
struct HookContext {
    const std::function<void(Key)>* on_press = nullptr;
    bool f12_down = false;
};
thread_local HookContext* hook_context = nullptr;

LRESULT CALLBACK keyboard_hook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && hook_context) {
        const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        if (event.vkCode == VK_F12 && !is_mivora_injected(event.dwExtraInfo)) {
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
                const bool repeat = hook_context->f12_down;
                hook_context->f12_down = true;
                // An exception must not unwind through the system's frames; a lost toggle is the lesser harm.
                if (!repeat) {
                    try {
                        (*hook_context->on_press)(Key::named(NamedKey::f12));
                    } catch (...) {
                    }
                }
            } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
                hook_context->f12_down = false;
            }
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

class KeyboardHook {
public:
    KeyboardHook() : hook_(SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, GetModuleHandleW(nullptr), 0)) {}
    ~KeyboardHook() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

}  // namespace

void WinKeyListener::run(const std::function<void(Key)>& on_press) {
    // The thread needs its message queue before stop() may post to it.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || thread_id_ != 0) return;
        thread_id_ = GetCurrentThreadId();
    }

    HookContext context{&on_press};
    hook_context = &context;
    {
        KeyboardHook hook;
        // GetMessage also runs the hook procedure; it returns 0 on WM_QUIT and -1 on failure.
        if (hook) {
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        }
    }
    hook_context = nullptr;

    std::lock_guard lock(mutex_);
    thread_id_ = 0;
}

void WinKeyListener::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (thread_id_ != 0) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
}

}  // namespace mivora::win
