#include "platform/windows/key_listener.h"

#include "platform/windows/injection.h"
#include "platform/windows/text.h"

#include <utility>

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

// While a renewed hook and the one it replaces are both installed, each press passes this procedure
// twice, the second time through CallNextHookEx; f12_down, set by the first pass, makes the second
// look like auto-repeat, so the press is still reported once.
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
    KeyboardHook(KeyboardHook&& other) noexcept : hook_(std::exchange(other.hook_, nullptr)) {}
    KeyboardHook& operator=(KeyboardHook&& other) noexcept {
        std::swap(hook_, other.hook_);
        return *this;
    }
    explicit operator bool() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

// The calling thread's priority for as long as it lives, then the one it had.
class ThreadPriority {
public:
    explicit ThreadPriority(int priority) : before_(GetThreadPriority(GetCurrentThread())) {
        SetThreadPriority(GetCurrentThread(), priority);
    }
    ~ThreadPriority() {
        if (before_ != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(GetCurrentThread(), before_);
    }
    ThreadPriority(const ThreadPriority&) = delete;
    ThreadPriority& operator=(const ThreadPriority&) = delete;

private:
    int before_;
};

// A timer of the calling thread that posts WM_TIMER to its queue.
class ThreadTimer {
public:
    explicit ThreadTimer(std::chrono::milliseconds every)
        : id_(SetTimer(nullptr, 0, static_cast<UINT>(every.count()), nullptr)) {}
    ~ThreadTimer() {
        if (id_ != 0) KillTimer(nullptr, id_);
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    UINT_PTR id() const { return id_; }

private:
    UINT_PTR id_;
};

std::string last_error_text() {
    return error_text(GetLastError());
}

}  // namespace

void WinKeyListener::run(const Reports& reports) {
    const auto fail = [&](const std::string& reason) {
        if (reports.on_failure) reports.on_failure(reason);
    };
    // The thread needs its message queue before stop() may post to it.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        if (thread_id_ != 0) return fail("F12 is already being watched by another thread");
        thread_id_ = GetCurrentThreadId();
    }

    const ThreadPriority priority(THREAD_PRIORITY_TIME_CRITICAL);
    HookContext context{&reports.on_press};
    hook_context = &context;
    {
        KeyboardHook hook;
        if (!hook) {
            fail("the keyboard hook cannot be installed: " + last_error_text());
        } else {
            // The hook is in place; the presses it sees are handled as this thread reads its queue.
            if (reports.on_listening) reports.on_listening();
            const ThreadTimer renewal(renew_every_);
            if (renewal.id() == 0)
                fail("the keyboard hook cannot be renewed (" + last_error_text() + "); F12 may stop working");
            bool renewal_failing = false;
            // GetMessage also runs the hook procedure; it returns 0 on WM_QUIT and -1 on failure.
            BOOL got;
            while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
                if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == renewal.id()) {
                    KeyboardHook fresh;
                    if (fresh) {
                        hook = std::move(fresh);  // the old hook is removed as `fresh` goes
                        renewal_failing = false;
                        ++renewals_;
                    } else if (!renewal_failing) {
                        // The old hook stays and the next tick tries again; only the first of a run
                        // of failures is worth a report.
                        renewal_failing = true;
                        fail("the keyboard hook cannot be renewed (" + last_error_text() + "); F12 may stop working");
                    }
                    continue;
                }
                DispatchMessageW(&message);
            }
            if (got < 0) fail("reading the message queue failed: " + last_error_text());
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
