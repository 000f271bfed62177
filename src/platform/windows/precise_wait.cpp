#include "platform/windows/precise_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

#include <windows.h>

#include <timeapi.h>  // after windows.h, which it needs

// Windows' condition variables and sleeps wake on the system tick (15.6 ms by default), which would
// turn a 1 ms hold into 15 ms. These flags wait on an event for the flag and on a high-resolution
// waitable timer for the deadline.

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace mivora::win {
namespace {

using Clock = std::chrono::steady_clock;

// One timer per waiting thread: a timer is armed for one deadline at a time, and several threads
// may wait on the same signal.
class ThreadTimer {
public:
    ThreadTimer() {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (timer_) return;
        // Before Windows 10 1803, and under some wine versions, the flag is refused: a plain timer
        // is as precise as the system tick, which is raised to 1 ms for as long as this thread lives.
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        if (timer_) raised_period_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    ~ThreadTimer() {
        if (raised_period_) timeEndPeriod(1);
        if (timer_) CloseHandle(timer_);
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    // Null when no timer could be made at all.
    HANDLE arm(Clock::duration from_now) {
        if (!timer_) return nullptr;
        const auto ticks = std::chrono::duration_cast<std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>>(
            from_now + std::chrono::nanoseconds(99));
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(ticks.count(), 1);  // negative: relative to now
        return SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) ? timer_ : nullptr;
    }

private:
    HANDLE timer_ = nullptr;
    bool raised_period_ = false;
};

ThreadTimer& thread_timer() {
    thread_local ThreadTimer timer;
    return timer;
}

// A manual-reset event, set together with the flag.
class EventFlag final : public WaitableFlag {
public:
    EventFlag() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (!event_) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEventW");
    }
    ~EventFlag() override { CloseHandle(event_); }
    EventFlag(const EventFlag&) = delete;
    EventFlag& operator=(const EventFlag&) = delete;

    void set() override {
        flag_.store(true, std::memory_order_release);
        SetEvent(event_);
    }

    bool is_set() const override { return flag_.load(std::memory_order_acquire); }

    bool wait_until(Clock::time_point deadline) override {
        while (!is_set()) {
            const auto remaining = deadline - Clock::now();
            if (remaining <= Clock::duration::zero()) break;
            if (HANDLE timer = thread_timer().arm(remaining)) {
                const HANDLE handles[] = {event_, timer};
                WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            } else {
                // No timer to be had: a millisecond wait, rounded up so the deadline is never cut short.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
                WaitForSingleObject(event_, static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1)));
            }
        }
        return is_set();
    }

    void wait() override {
        while (!is_set()) WaitForSingleObject(event_, INFINITE);
    }

private:
    std::atomic<bool> flag_{false};
    HANDLE event_;
};

}  // namespace

std::unique_ptr<WaitableFlag> WinPreciseWait::make_flag() { return std::make_unique<EventFlag>(); }

}  // namespace mivora::win
