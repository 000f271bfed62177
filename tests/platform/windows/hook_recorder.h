#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mivora::win::test {

// One event as a low-level hook saw it.
struct HookedKey {
    WPARAM message;
    DWORD vk;
    DWORD scan;
    DWORD flags;
    ULONG_PTR extra;
    std::uint64_t order = 0;  // among all events the recorder saw, keys and mouse alike
    // By the message: wine leaves LLKHF_UP off the release of a KEYEVENTF_UNICODE event.
    bool up() const { return message == WM_KEYUP || message == WM_SYSKEYUP; }
};

struct HookedMouse {
    WPARAM message;
    POINT point;
    DWORD flags;
    ULONG_PTR extra;
    std::uint64_t order = 0;
};

// Low-level keyboard and mouse hooks on a thread of their own, recording everything they see: an
// observer of the backend that does not go through the backend.
class HookRecorder {
public:
    HookRecorder();  // returns once the hooks are installed
    ~HookRecorder();
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    bool keyboard_hooked() const { return keyboard_hooked_; }
    bool mouse_hooked() const { return mouse_hooked_; }

    // Waits until at least `count` events were recorded (default timeout: generous), then returns them.
    std::vector<HookedKey> wait_for_keys(std::size_t count, std::chrono::milliseconds timeout = default_timeout);
    std::vector<HookedMouse> wait_for_mouse(std::size_t count, std::chrono::milliseconds timeout = default_timeout);
    void clear();

    static constexpr std::chrono::milliseconds default_timeout{5000};

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HookedKey> keys_;
    std::vector<HookedMouse> mouse_;
    std::uint64_t next_order_ = 1;
    bool ready_ = false;
    bool keyboard_hooked_ = false;
    bool mouse_hooked_ = false;
    DWORD thread_id_ = 0;
    std::thread thread_;
};

// Waits for `condition` to hold, polling; returns whether it did within `timeout`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Sends one keyboard event by virtual key without Mivora's tag, as another program would.
void send_untagged_key(WORD vk, bool up);

}  // namespace mivora::win::test
