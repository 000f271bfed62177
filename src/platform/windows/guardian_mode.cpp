// Mivora's executable as its own guardian: started by Guardian::start with guardian_argument and
// four inherited handles (the shared press journal, Mivora's process, the event Mivora sets when it
// is done, and the event it sets itself once it is watching). It waits for Mivora's end or the done
// event, sends the releases of the presses still noted (for a while, if the foreground window drops
// them: release_delivery.h), and exits. It opens no window and shows no error dialog.
#include "platform/windows/guardian_mode.h"

#include "platform/windows/press_journal.h"
#include "platform/windows/release_delivery.h"

#include <cwchar>
#include <memory>
#include <string_view>
#include <vector>

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

namespace mivora::win {
namespace {

// The exit status of a guardian that could not get its releases through in time.
constexpr int gave_up_status = 4;

// A handle value as Guardian::start writes it: decimal digits and nothing else.
HANDLE handle_from(const wchar_t* text) {
    if (text == nullptr || *text < L'0' || *text > L'9') return nullptr;
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text, &end, 10);
    if (*end != L'\0') return nullptr;
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
}

int guard(HANDLE mapping, HANDLE mivora, HANDLE done, HANDLE ready) {
    if (mapping == nullptr || mivora == nullptr || done == nullptr || ready == nullptr) return 2;
    const auto* journal =
        static_cast<const PressJournal*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(PressJournal)));
    if (journal == nullptr) return 1;
    // Everything it needs is in hand: from here on, Mivora's end is seen.
    SetEvent(ready);
    CloseHandle(ready);

    HANDLE waits[2] = {mivora, done};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    SystemRoute route;
    return deliver_releases(journal->releases(), route) == Delivery::sent ? 0 : gave_up_status;
}

bool asks_for_guardian(int argc, wchar_t** argv) {
    return argc >= 2 && argv != nullptr && argv[1] != nullptr && std::wstring_view(argv[1]) == guardian_argument;
}

using Arguments = std::unique_ptr<wchar_t*, decltype(&LocalFree)>;

Arguments this_command_line(int& argc) {
    return Arguments(CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
}

}  // namespace

std::optional<int> run_guardian_if_asked(int argc, wchar_t** argv) {
    if (!asks_for_guardian(argc, argv)) return std::nullopt;
    // Nobody is there to answer a dialog: a failure ends the process with its status instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 6) return 2;
    return guard(handle_from(argv[2]), handle_from(argv[3]), handle_from(argv[4]), handle_from(argv[5]));
}

std::optional<int> run_guardian_if_asked() {
    int argc = 0;
    const Arguments argv = this_command_line(argc);
    // Without its arguments this process cannot tell whether it is a guardian; it then carries on
    // as what it was started as.
    if (!argv) return std::nullopt;
    return run_guardian_if_asked(argc, argv.get());
}

bool started_as_guardian() {
    int argc = 0;
    const Arguments argv = this_command_line(argc);
    return argv && asks_for_guardian(argc, argv.get());
}

}  // namespace mivora::win
