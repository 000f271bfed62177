// A stand-in for Mivora in the guardian tests: makes the real platform (guardian included), presses
// the keys and buttons named on the command line through the record of held input, prints "held
// <guardian process id>" and waits. It ends when its standard input closes, or when the test
// terminates it. The record is never destroyed, so a normal end leaves the keys to the guardian.
// Like mivora.exe, it is its own guardian: the platform starts this executable again in guardian
// mode.
//
//   guardian_hold_helper key:a key:A key:f5 button:left ...
#include "engine/held_input.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/windows/guardian_mode.h"
#include "sequence/key_names.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <windows.h>

// After windows.h, which it needs.
#include <tlhelp32.h>

namespace {

// The child of this process that runs this process's executable.
DWORD guardian_process_id() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring_view self(path, length);
    const std::wstring_view self_name = self.substr(self.find_last_of(L"\\/") + 1);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            lstrcmpiW(std::wstring(self_name).c_str(), entry.szExeFile) == 0) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mivora;
    // The guardian test's stand-in for a main that forgets guardian mode.
    if (GetEnvironmentVariableW(L"MIVORA_TEST_NO_GUARDIAN_MODE", nullptr, 0) == 0) {
        if (const auto status = win::run_guardian_if_asked()) return *status;
    }
    try {
        fake::RecordingDiagnostics diagnostics;
        Platform platform = make_platform(diagnostics);
        // Left to leak on purpose: it would release everything at its end, before the guardian could.
        auto* held = new HeldInput(*platform.keyboard, *platform.mouse, diagnostics, platform.guardian.get());
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg.starts_with("key:")) {
                held->keyboard().press(parse_key(arg.substr(4)));
            } else if (arg.starts_with("button:")) {
                held->mouse().press(parse_mouse_button(arg.substr(7)));
            } else {
                std::fprintf(stderr, "guardian_hold_helper: bad argument %s\n", argv[i]);
                return 2;
            }
        }
        std::printf("held %lu\n", guardian_process_id());
        std::fflush(stdout);
        char buffer[16];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guardian_hold_helper: %s\n", e.what());
        return 1;
    }
    return 0;
}
