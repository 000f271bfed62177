#include "platform/windows/throttling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace mivora::win::test {
namespace {

// The process's throttling policy as the system reads it back, when it can.
std::optional<PROCESS_POWER_THROTTLING_STATE> policy() {
    using Get = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
    const auto get = reinterpret_cast<Get>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcessInformation")));
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    if (get == nullptr || !get(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state)) return std::nullopt;
    return state;
}

// Opting out either takes effect or is reported: a run that may be slowed down is never silent.
TEST(Throttling, a_run_opts_out_of_slow_execution_and_coarse_timers_or_says_why) {
    std::vector<std::string> problems;
    WinThrottling throttling([&](const std::string& problem) { problems.push_back(problem); });

    throttling.opt_out();
    const auto during = policy();
    throttling.allow();
    const auto after = policy();
    throttling.opt_out();  // a second run with the same refusal says nothing new

    if (!problems.empty()) {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("Windows may slow runs down to save power: ", 0), 0u) << problems[0];
        GTEST_SKIP() << "this system refuses: " << problems[0];
    }
    if (!during || !after) GTEST_SKIP() << "the policy cannot be read back on this system";
    EXPECT_NE(during->ControlMask & PROCESS_POWER_THROTTLING_EXECUTION_SPEED, 0u);
    EXPECT_EQ(during->StateMask, 0u);
    EXPECT_EQ(after->ControlMask, 0u);
}

}  // namespace
}  // namespace mivora::win::test
