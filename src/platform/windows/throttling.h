#pragma once

#include "platform/throttling.h"

#include <functional>
#include <string>

namespace mivora::win {

// Power throttling through SetProcessInformation(ProcessPowerThrottling). On battery, or in
// efficiency mode, Windows runs a process it takes for background work on slow cores at a low
// clock (execution speed), and from Windows 11 on ignores the timer resolution it asked for while
// its window is hidden or minimised, so a 10 ms hold becomes 15.6 ms. A run is neither: it opts
// out of both while it is active. The function is looked up at run time: Windows before 8 has
// none (and no throttling to opt out of), Windows 10 before 21H2 knows only execution speed.
class WinThrottling final : public Throttling {
public:
    // `report` gets the reason when the system refuses, once.
    explicit WinThrottling(std::function<void(const std::string&)> report);
    void opt_out() override;
    void allow() override;

private:
    void apply(bool opt_out);

    std::function<void(const std::string&)> report_;
    bool reported_ = false;  // once is enough: every later run would say the same
};

}  // namespace mivora::win
