#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>

namespace mivora::x11 {

// The presses of one key (F12) that Mivora sends itself, so the key listener can tell them from
// the user's: the keyboard notes each press before sending it, the listener claims one note per
// press it sees. A note not claimed within `lifetime` is dropped, so a sent press that never
// arrives cannot hide a later press of the user's. Thread-safe.
class SyntheticPresses {
public:
    using Clock = std::chrono::steady_clock;

    explicit SyntheticPresses(std::chrono::milliseconds lifetime = std::chrono::milliseconds(1000));

    // A press is about to be sent.
    void note(Clock::time_point now = Clock::now());
    // The press last noted was not sent after all.
    void withdraw();
    // A press arrived: true, and the note is used up, if it is one that was noted.
    bool claim(Clock::time_point now = Clock::now());
    // Notes neither claimed nor expired yet.
    std::size_t pending(Clock::time_point now = Clock::now());

private:
    void drop_expired(Clock::time_point now);

    const std::chrono::milliseconds lifetime_;
    std::mutex mutex_;
    std::deque<Clock::time_point> noted_;
};

}  // namespace mivora::x11
