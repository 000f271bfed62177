#pragma once

#include "platform/key_listener.h"

#include <mutex>

namespace mivora::win {

// Watches F12 system-wide through a low-level keyboard hook on the thread that calls run(). A hook
// rather than RegisterHotKey, which refuses F12 (the system keeps it for debuggers) and would take
// the key away from the application in front. Only F12 is reported: every other key passes the
// hook untouched, which keeps the cost for the whole desktop's typing as low as it can be. Presses
// Mivora injected itself, and the auto-repeat of a held F12, are not reported.
class WinKeyListener final : public KeyListener {
public:
    void run(const std::function<void(Key)>& on_press) override;
    void stop() override;

private:
    std::mutex mutex_;
    bool stopped_ = false;
    unsigned long thread_id_ = 0;  // of the thread inside run(), 0 when none
};

}  // namespace mivora::win
