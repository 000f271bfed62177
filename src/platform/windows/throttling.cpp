#include "platform/windows/throttling.h"

#include "platform/windows/text.h"

#include <utility>

#include <windows.h>

namespace mivora::win {
namespace {

using SetProcessInformationFunction = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);

SetProcessInformationFunction set_process_information() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<SetProcessInformationFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetProcessInformation")));
}

constexpr ULONG execution_speed = PROCESS_POWER_THROTTLING_EXECUTION_SPEED;
constexpr ULONG ignore_timer_resolution = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;

}  // namespace

WinThrottling::WinThrottling(std::function<void(const std::string&)> report) : report_(std::move(report)) {}

void WinThrottling::opt_out() {
    apply(true);
}

void WinThrottling::allow() {
    apply(false);
}

void WinThrottling::apply(bool opt_out) {
    const SetProcessInformationFunction set = set_process_information();
    if (set == nullptr) return;
    // Opting out: the policy is ours (ControlMask) and it is off (StateMask clear). Allowing: the
    // policy goes back to the system (both clear).
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = opt_out ? execution_speed | ignore_timer_resolution : 0;
    state.StateMask = 0;
    if (set(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state)) return;
    DWORD code = GetLastError();
    if (opt_out && code == ERROR_INVALID_PARAMETER) {
        // A system that does not know the timer flag refuses the whole request.
        state.ControlMask = execution_speed;
        if (set(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state)) return;
        code = GetLastError();
    }
    if (reported_ || !report_) return;
    reported_ = true;
    report_(std::string(opt_out ? "Windows may slow runs down to save power: "
                                : "cannot hand power saving back to Windows: ") +
            error_text(code));
}

}  // namespace mivora::win
