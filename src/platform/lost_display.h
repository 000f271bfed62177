#pragma once

namespace mivora {

// Ends the process at once, with status 1, after one line on standard error: the display has gone,
// so nothing can be released on it and no clean-up may wait for it. Callable from any thread, from
// several at once (only the first writes) and from a display library's fatal-error callback.
[[noreturn]] void exit_on_lost_display();

}  // namespace mivora
