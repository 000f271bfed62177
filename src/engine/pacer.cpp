#include "engine/pacer.h"

namespace mivora {
namespace {

Clock::duration to_duration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void Pacer::restart_if_stalled(Clock::time_point now) {
    if (now - mark_ > max_lag) mark_ = now;
}

bool Pacer::wait(double seconds) {
    restart_if_stalled(clock_.now());
    if (!(seconds > 0)) return !signal_.is_set();
    if (!(seconds < longest_timed_wait)) {
        signal_.wait();
        return false;
    }
    mark_ += to_duration(seconds);
    return !clock_.wait_until(signal_, mark_);
}

bool Pacer::hold(double seconds) {
    const auto pressed = clock_.now();
    restart_if_stalled(pressed);
    if (!(seconds > 0)) return !signal_.is_set();
    if (!(seconds < longest_timed_wait)) {
        signal_.wait();
        return false;
    }
    const auto length = to_duration(seconds);
    mark_ += length;
    return !clock_.wait_until(signal_, pressed + length);
}

}  // namespace mivora
