#include "engine/stop_signal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mivora {
namespace {

// The flag over a condition variable: as precise as the system's own timed waits.
class StandardFlag final : public WaitableFlag {
public:
    void set() override {
        {
            std::lock_guard lock(mutex_);
            flag_.store(true, std::memory_order_release);
        }
        changed_.notify_all();
    }

    bool is_set() const override { return flag_.load(std::memory_order_acquire); }

    bool wait_until(Clock::time_point deadline) override {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline, [this] { return is_set(); });
    }

    void wait() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return is_set(); });
    }

private:
    std::atomic<bool> flag_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

StopSignal::StopSignal() : flag_(std::make_unique<StandardFlag>()) {}

std::shared_ptr<StopSignal> make_stop_signal(PreciseWait* precise) {
    return precise ? std::make_shared<StopSignal>(precise->make_flag()) : std::make_shared<StopSignal>();
}

bool StopSignal::wait_for(double seconds) {
    if (!(seconds > 0)) return is_set();
    if (!(seconds < longest_timed_wait)) {
        wait();
        return true;
    }
    const auto duration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return wait_until(Clock::now() + duration);
}


}  // namespace mivora
