#include "platform/windows/release_delivery.h"

#include "platform/windows/handles.h"

#include <optional>
#include <thread>

namespace mivora::win {
namespace {

// The mandatory integrity level (its relative identifier: 0x2000 medium, 0x3000 high, 0x4000 system)
// of the process behind `process`, or nothing when it cannot be read.
std::optional<DWORD> integrity_level(HANDLE process) {
    HANDLE token_handle = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token_handle)) return std::nullopt;
    const UniqueHandle token(token_handle);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
    if (count == 0) return std::nullopt;
    return *GetSidSubAuthority(label->Label.Sid, count - 1);
}

}  // namespace

SystemRoute::SystemRoute() : own_level_(integrity_level(GetCurrentProcess()).value_or(0)) {}

HWND SystemRoute::foreground() {
    return GetForegroundWindow();
}

bool SystemRoute::drops_input(HWND window) {
    if (window == nullptr || own_level_ == 0) return false;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (id == 0) return false;
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return false;
    const std::optional<DWORD> level = integrity_level(process.get());
    return level && *level > own_level_;
}

bool SystemRoute::send(const std::vector<INPUT>& events) {
    const UINT count = static_cast<UINT>(events.size());
    return SendInput(count, const_cast<INPUT*>(events.data()), sizeof(INPUT)) == count;
}

ReleaseRoute::Clock::time_point SystemRoute::now() {
    return Clock::now();
}

void SystemRoute::pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

Delivery deliver_releases(const std::vector<INPUT>& releases, ReleaseRoute& route, const DeliveryTimes& times) {
    if (releases.empty()) return Delivery::sent;
    const auto deadline = route.now() + times.give_up_after;
    std::optional<HWND> looked_at;  // the foreground at the last look
    std::optional<ReleaseRoute::Clock::time_point> refused_at;
    for (;;) {
        const HWND window = route.foreground();
        const auto now = route.now();
        // A window that drops input is waited out; the next one is tried as soon as it comes.
        const bool new_window = !looked_at || *looked_at != window;
        const bool resend_due = !refused_at || now - *refused_at >= times.resend_every;
        looked_at = window;
        if ((new_window || resend_due) && !route.drops_input(window)) {
            if (route.send(releases)) return Delivery::sent;
            refused_at = now;
        }
        if (now >= deadline) return Delivery::gave_up;
        route.pause(times.look_every);
    }
}

}  // namespace mivora::win
