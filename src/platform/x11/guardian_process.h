#pragma once

#include "platform/x11/guardian_state.h"

#include <string>

namespace mivora::x11 {

// The body of the guardian process, run in the child right after fork. It keeps only `link` (its
// end of the socket to Mivora) and the standard streams, opens its own connection to the display,
// writes "W" on the link once it watches (or a line saying why it cannot, and exits), and waits
// for the link to close. Then it releases the keys and buttons that `state` says are down, puts
// lent key codes back to no symbol, and exits. It ignores the signals a terminal sends to the whole
// process group, so that Ctrl+C reaches Mivora's own clean shut-down instead; a lost display ends it
// at once and quietly, as there is nothing left to release.
[[noreturn]] void run_guardian(int link, const GuardedState& state, const std::string& display_name);

}  // namespace mivora::x11
