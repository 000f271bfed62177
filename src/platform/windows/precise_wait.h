#pragma once

#include "platform/precise_wait.h"

namespace mivora::win {

// Flags whose waits end on a high-resolution waitable timer rather than the system's tick.
class WinPreciseWait final : public PreciseWait {
public:
    std::unique_ptr<WaitableFlag> make_flag() override;
};

}  // namespace mivora::win
