#pragma once

namespace mivora::x11 {

// Makes a broken connection on any Xlib display of this process end it with one clear line
// (exit_on_lost_display) instead of Xlib's default, which prints several and runs exit handlers.
// Xlib keeps one such handler per process and a toolkit that connects later puts in its own, so
// call this again after one has.
void exit_when_the_display_is_lost();

}  // namespace mivora::x11
