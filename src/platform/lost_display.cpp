#include "platform/lost_display.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace mivora {

void exit_on_lost_display() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        std::fputs("mivora: lost the connection to the X display\n", stderr);
        std::fflush(stderr);
        // Not exit(): destructors and exit handlers would talk to the dead display or wait for
        // threads that are blocked on it.
        std::_Exit(1);
    }
    // Another thread is already ending the process; it must get to write its line first.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace mivora
