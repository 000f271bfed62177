#include "platform/windows/console.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include <io.h>
#include <windows.h>

namespace mivora::win {
namespace {

// Whether the C runtime's stream already writes somewhere: a windowed program started without
// redirection has no handle behind stdout and stderr (the descriptor is negative or has no handle).
bool goes_somewhere(FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return false;
    const intptr_t handle = _get_osfhandle(descriptor);
    return handle != -1 && handle != -2 && handle != 0;
}

void point_at_console(FILE* stream, DWORD which, std::ostream& stream_of_cpp) {
    FILE* reopened = nullptr;
#ifdef _MSC_VER
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) reopened = nullptr;
#else
    reopened = std::freopen("CONOUT$", "w", stream);
#endif
    if (reopened != nullptr) {
        std::setvbuf(stream, nullptr, stream == stderr ? _IONBF : _IOLBF, BUFSIZ);
        // For code that writes through the Win32 handle rather than the C runtime.
        SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
        return;
    }
    // msvcrt.dll (MinGW's runtime) refuses to reopen a stream that never had a file, as a windowed
    // program's have not; Mivora writes through the C++ streams, so they get a file of their own.
    // It is never closed: the streams may be written, and are flushed, until the process ends.
    auto* console = new std::ofstream("CONOUT$");
    if (!console->is_open()) {
        delete console;
        return;
    }
    stream_of_cpp.rdbuf(console->rdbuf());
}

// The console is the shell's: a Ctrl+C typed at its prompt is meant for the shell, not for a window
// that happens to share the console. Closing the console still ends Mivora (the system allows no
// other answer), and the guardian then lets go of whatever a run held.
BOOL WINAPI ignore_interrupts(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

}  // namespace

void attach_parent_console() {
    const bool out = goes_somewhere(stdout);
    const bool err = goes_somewhere(stderr);
    if (out && err) return;
    // "Access denied" is the answer of a process that has a console already (one its starter made
    // for it): its streams need pointing at it all the same.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
    SetConsoleCtrlHandler(ignore_interrupts, TRUE);
    if (!out) point_at_console(stdout, STD_OUTPUT_HANDLE, std::cout);
    if (!err) point_at_console(stderr, STD_ERROR_HANDLE, std::cerr);
}

}  // namespace mivora::win
