#pragma once

#include <chrono>
#include <vector>

#include <windows.h>

namespace mivora::win {

// What the guardian's releases meet on their way. Windows drops input sent while the foreground
// window belongs to a process of higher integrity (an elevated program, Task Manager), and neither
// SendInput's result nor GetLastError says so; it refuses input outright while the secure desktop
// (a UAC prompt, the lock screen) has the input, and that SendInput does report.
class ReleaseRoute {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ReleaseRoute() = default;
    // The foreground window now; null while there is none (the secure desktop, a change under way).
    virtual HWND foreground() = 0;
    // Whether input sent now to `window` would be dropped: its process is known to run at a higher
    // integrity level than this one. False when that cannot be told, and for null.
    virtual bool drops_input(HWND window) = 0;
    // Sends the events; whether Windows took every one of them.
    virtual bool send(const std::vector<INPUT>& events) = 0;
    virtual Clock::time_point now() = 0;
    virtual void pause(std::chrono::milliseconds time) = 0;
};

// The route through user32, with this process's integrity level read once.
class SystemRoute final : public ReleaseRoute {
public:
    SystemRoute();
    HWND foreground() override;
    bool drops_input(HWND window) override;
    bool send(const std::vector<INPUT>& events) override;
    Clock::time_point now() override;
    void pause(std::chrono::milliseconds time) override;

private:
    DWORD own_level_;
};

struct DeliveryTimes {
    // How long the releases are tried before the guardian gives up on them.
    std::chrono::milliseconds give_up_after{30000};
    // How often the foreground is looked at while the releases wait.
    std::chrono::milliseconds look_every{100};
    // How often a send that Windows refused is tried again while the foreground stays the same.
    std::chrono::milliseconds resend_every{1000};
};

enum class Delivery { sent, gave_up };

// Sends `releases` once the foreground takes input: at once when it does, else again whenever the
// foreground changes to a window that does not drop input, and again now and then after a refusal,
// until `times.give_up_after` has passed. Nothing to send is sent at once.
Delivery deliver_releases(const std::vector<INPUT>& releases, ReleaseRoute& route, const DeliveryTimes& times = {});

}  // namespace mivora::win
