#pragma once

#include "platform/diagnostics.h"
#include "platform/key_listener.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace mivora::bus {

// F12 from the session bus: it holds Mivora's name there and reports an F12 press whenever
// `mivora --toggle` calls Toggle, and, when `desktop_shortcut` is set (a Wayland session), whenever
// the desktop portal's global shortcut for Mivora is pressed. A second Mivora waits in the bus's
// queue for the name and takes it when the first one ends; until then `mivora --toggle` reaches the
// first. Problems go to `diagnostics` (the key listener's failure callback is for F12 from the
// keyboard); `shortcut_bound` gets the trigger the desktop bound and `shortcut_unbound` is called
// when the desktop ends the binding, both on the listener's thread. It says it listens once the bus
// has answered for the name (Mivora's now, or a place in the queue), or once it has reported that
// the bus cannot be reached: as well as it will ever listen. The desktop's shortcut is not waited
// for, as binding it may wait for the user's consent.
class BusKeyListener final : public KeyListener {
public:
    struct Options {
        bool desktop_shortcut = false;
        std::function<void(const std::string& trigger)> shortcut_bound;
        std::function<void()> shortcut_unbound;
    };

    BusKeyListener(Diagnostics& diagnostics, Options options);
    void run(const Reports& reports) override;
    void stop() override;

private:
    Diagnostics& diagnostics_;
    Options options_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    void* context_ = nullptr;  // the GMainContext run() iterates, while it does; stop() wakes it
};

}  // namespace mivora::bus
