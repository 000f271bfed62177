#pragma once

#include "platform/key_listener.h"
#include "frontend/poster.h"

#include <functional>
#include <string>
#include <thread>

namespace mivora {

// The system-wide F12 toggle: a thread that runs the key listener and posts `toggle` to the UI
// thread on every F12 press. `stop_at_once`, called on the listener's thread just before, may end a
// running run's waits without waiting for the UI thread. `unavailable` gets, on the listener's
// thread, the reason whenever F12 cannot be watched. Stopping wakes the listener and joins its
// thread.
class HotkeyListener {
public:
    HotkeyListener(KeyListener& listener, Poster& poster, std::function<void()> toggle,
                   std::function<void()> stop_at_once = {}, std::function<void(std::string)> unavailable = {});
    ~HotkeyListener();
    HotkeyListener(const HotkeyListener&) = delete;
    HotkeyListener& operator=(const HotkeyListener&) = delete;

    void start();  // start_hotkey_listener: returns at once
    void stop();

private:
    KeyListener& listener_;
    Poster& poster_;
    std::function<void()> toggle_;
    std::function<void()> stop_at_once_;
    std::function<void(std::string)> unavailable_;
    std::thread thread_;
};

}  // namespace mivora
