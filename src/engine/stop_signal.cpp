#include "engine/stop_signal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mivora {

struct StopSignal::State {
    std::atomic<bool> flag{false};
    std::mutex mutex;
    std::condition_variable changed;
};

StopSignal::StopSignal() : state_(std::make_unique<State>()) {}
StopSignal::~StopSignal() = default;

void StopSignal::set() {
    {
        std::lock_guard lock(state_->mutex);
        state_->flag.store(true, std::memory_order_release);
    }
    state_->changed.notify_all();
}

bool StopSignal::is_set() const { return state_->flag.load(std::memory_order_acquire); }

bool StopSignal::wait_until(Clock::time_point deadline) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_until(lock, deadline, [this] { return is_set(); });
}

void StopSignal::wait() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return is_set(); });
}

}  // namespace mivora
