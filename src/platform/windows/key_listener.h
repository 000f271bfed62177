#pragma once

#include "platform/key_listener.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace mivora::win {

// Watches F12 system-wide through a low-level keyboard hook on the thread that calls run(). A hook
// rather than RegisterHotKey, which refuses F12 (the system keeps it for debuggers) and would take
// the key away from the application in front. Only F12 is reported: every other key passes the
// hook untouched, which keeps the cost for the whole desktop's typing as low as it can be. Presses
// Mivora injected itself, and the auto-repeat of a held F12, are not reported.
//
// Windows removes a low-level hook without a word when its procedure once takes longer than
// LowLevelHooksTimeout (a busy machine, a debugger, a long page fault), after which F12 would be
// dead for good. So the thread runs at time-critical priority, and the hook is installed afresh
// every `renew_every`: the new one before the old one goes, so no press falls between the two.
class WinKeyListener final : public KeyListener {
public:
    static constexpr std::chrono::milliseconds default_renewal{5000};

    explicit WinKeyListener(std::chrono::milliseconds renew_every = default_renewal) : renew_every_(renew_every) {}
    void run(const Reports& reports) override;
    void stop() override;

    // How often the hook has been installed afresh.
    int renewals() const { return renewals_.load(); }

private:
    std::chrono::milliseconds renew_every_;
    std::atomic<int> renewals_{0};
    std::mutex mutex_;
    bool stopped_ = false;
    unsigned long thread_id_ = 0;  // of the thread inside run(), 0 when none
};

}  // namespace mivora::win
