#include "hook_recorder.h"

namespace mivora::win::test {
namespace {

thread_local std::function<void(const HookedKey&)> on_key;
thread_local std::function<void(const HookedMouse&)> on_mouse;

LRESULT CALLBACK keyboard_proc(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && on_key) {
        const auto& e = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        on_key({message, e.vkCode, e.scanCode, e.flags, e.dwExtraInfo});
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK mouse_proc(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && on_mouse) {
        const auto& e = *reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        on_mouse({message, e.pt, e.flags, e.dwExtraInfo});
    }
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace

HookRecorder::HookRecorder() {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
}

HookRecorder::~HookRecorder() {
    {
        std::unique_lock lock(mutex_);
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    }
    thread_.join();
}

void HookRecorder::run() {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    on_key = [this](const HookedKey& k) {
        std::lock_guard lock(mutex_);
        keys_.push_back(k);
        keys_.back().order = next_order_++;
        changed_.notify_all();
    };
    on_mouse = [this](const HookedMouse& m) {
        std::lock_guard lock(mutex_);
        mouse_.push_back(m);
        mouse_.back().order = next_order_++;
        changed_.notify_all();
    };
    const HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_proc, GetModuleHandleW(nullptr), 0);
    const HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, mouse_proc, GetModuleHandleW(nullptr), 0);
    {
        std::lock_guard lock(mutex_);
        keyboard_hooked_ = keyboard != nullptr;
        mouse_hooked_ = mouse != nullptr;
        thread_id_ = GetCurrentThreadId();
        ready_ = true;
        changed_.notify_all();
    }
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (keyboard) UnhookWindowsHookEx(keyboard);
    if (mouse) UnhookWindowsHookEx(mouse);
    on_key = nullptr;
    on_mouse = nullptr;
}

std::vector<HookedKey> HookRecorder::wait_for_keys(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return keys_.size() >= count; });
    return keys_;
}

std::vector<HookedMouse> HookRecorder::wait_for_mouse(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return mouse_.size() >= count; });
    return mouse_;
}

void HookRecorder::clear() {
    std::lock_guard lock(mutex_);
    keys_.clear();
    mouse_.clear();
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void send_untagged_key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

}  // namespace mivora::win::test
