#pragma once

#include "platform/key_listener.h"
#include "platform/poster.h"

#include <functional>
#include <thread>

namespace mivora {

// The system-wide F12 toggle: a thread that runs the key listener and posts `toggle` to the UI
// thread on every F12 press. Stopping wakes the listener and joins its thread.
class HotkeyListener {
public:
    HotkeyListener(KeyListener& listener, Poster& poster, std::function<void()> toggle);
    ~HotkeyListener();
    HotkeyListener(const HotkeyListener&) = delete;
    HotkeyListener& operator=(const HotkeyListener&) = delete;

    void start();  // start_hotkey_listener: returns at once
    void stop();

private:
    KeyListener& listener_;
    Poster& poster_;
    std::function<void()> toggle_;
    std::thread thread_;
};

}  // namespace mivora
