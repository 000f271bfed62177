// A stand-in for Mivora in the guardian tests: makes the real platform (guardian included), presses
// the keys and buttons named on the command line through the record of held input, as Mivora does,
// prints "held <guardian pid>" and waits. It ends when its standard input closes, releasing
// normally, or when the test kills it.
//
//   hold_helper key:a key:é button:left up:key:a ...     (up:key:X releases X again)
#include "engine/held_input.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "sequence/key_names.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The guardian is this process's only child.
std::string guardian_pid() {
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (pid.find_first_not_of("0123456789") != std::string::npos || !std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string state, parent;
        if (rest >> state >> parent && parent == self) return pid;
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mivora;
    try {
        fake::RecordingDiagnostics diagnostics;
        Platform platform = make_platform(diagnostics);
        HeldInput held(*platform.keyboard, *platform.mouse, diagnostics, platform.guardian.get());
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg.starts_with("key:")) {
                held.keyboard().press(parse_key(arg.substr(4)));
            } else if (arg.starts_with("button:")) {
                held.mouse().press(parse_mouse_button(arg.substr(7)));
            } else if (arg.starts_with("up:key:")) {
                held.keyboard().release(parse_key(arg.substr(7)));
            } else {
                std::fprintf(stderr, "hold_helper: bad argument %s\n", argv[i]);
                return 2;
            }
        }
        std::printf("held %s\n", guardian_pid().c_str());
        std::fflush(stdout);
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        // Leaving keys down on purpose: the record releases them on the way out.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hold_helper: %s\n", e.what());
        return 1;
    }
    return 0;
}
