#include "platform/x11/synthetic_presses.h"

namespace mivora::x11 {

SyntheticPresses::SyntheticPresses(std::chrono::milliseconds lifetime) : lifetime_(lifetime) {}

void SyntheticPresses::note(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    drop_expired(now);
    noted_.push_back(now);
}

void SyntheticPresses::withdraw() {
    std::lock_guard lock(mutex_);
    if (!noted_.empty()) noted_.pop_back();
}

bool SyntheticPresses::claim(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    drop_expired(now);
    if (noted_.empty()) return false;
    noted_.pop_front();
    return true;
}

std::size_t SyntheticPresses::pending(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    drop_expired(now);
    return noted_.size();
}

void SyntheticPresses::drop_expired(Clock::time_point now) {
    while (!noted_.empty() && now - noted_.front() > lifetime_) noted_.pop_front();
}

}  // namespace mivora::x11
