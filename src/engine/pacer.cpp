#include "engine/pacer.h"

namespace mivora {

bool Pacer::wait(double seconds) {
    const auto now = Clock::now();
    if (now - mark_ > max_lag) mark_ = now;
    if (!(seconds > 0)) return !signal_.is_set();
    if (!(seconds < longest_timed_wait)) {
        signal_.wait();
        return false;
    }
    mark_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return !signal_.wait_until(mark_);
}

}  // namespace mivora
