// mivora-guardian.exe: started by Mivora with four inherited handles on its command line (the
// shared press journal, Mivora's process, the event Mivora sets when it is done, and the event it
// sets itself once it is watching). It waits for Mivora's end or the done event, sends the
// releases of the presses still noted, and exits. It has no window and no console, and shows no
// error dialog.
#include "platform/windows/press_journal.h"

#include <cstdlib>
#include <vector>

#include <windows.h>

namespace {

HANDLE handle_from(const char*& text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text) return nullptr;
    text = end;
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const char* text = command_line;
    HANDLE mapping = handle_from(text);
    HANDLE mivora = handle_from(text);
    HANDLE done = handle_from(text);
    HANDLE ready = handle_from(text);
    if (mapping == nullptr || mivora == nullptr || done == nullptr || ready == nullptr) return 2;
    const auto* journal = static_cast<const mivora::win::PressJournal*>(
        MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(mivora::win::PressJournal)));
    if (journal == nullptr) return 1;
    // Everything it needs is in hand: from here on, Mivora's end is seen.
    SetEvent(ready);
    CloseHandle(ready);

    HANDLE waits[2] = {mivora, done};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    std::vector<INPUT> releases = journal->releases();
    if (!releases.empty()) SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    return 0;
}
