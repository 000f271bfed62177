#include "ui/common/wheel.h"

namespace mivora {

int WheelSteps::add(int delta) {
    if ((delta > 0 && remainder_ < 0) || (delta < 0 && remainder_ > 0)) remainder_ = 0;
    const long total = static_cast<long>(remainder_) + delta;
    remainder_ = static_cast<int>(total % 120);  // the sign of total, as the steps truncate toward zero
    return static_cast<int>(-(total / 120));
}

}  // namespace mivora
