#pragma once

#include <optional>

namespace mivora::win {

// The first argument that makes Mivora's executable the guardian rather than Mivora. Guardian::start
// starts this process's own executable with it, so that mivora.exe alone is the whole program.
inline constexpr wchar_t guardian_argument[] = L"--guardian";

// When this process was started as a guardian (guardian_argument, then the handles Guardian::start
// passes), waits for its parent to end or to be done, releases what the parent still held and
// returns the exit status; otherwise returns nothing at once and does nothing. Every executable that
// makes the Windows platform calls it first thing in main, before any window or thread exists:
// otherwise its guardian would be a second copy of the program.
std::optional<int> run_guardian_if_asked(int argc, wchar_t** argv);
// The same with this process's command line (GetCommandLineW), for a main without wide arguments.
std::optional<int> run_guardian_if_asked();

// Whether this process was started as a guardian. make_platform refuses to run in one: a main that
// forgot run_guardian_if_asked would otherwise start a guardian of its own, and that one another.
bool started_as_guardian();

}  // namespace mivora::win
