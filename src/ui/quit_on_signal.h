#pragma once

class QWidget;

namespace mivora {

// Turns SIGINT, SIGTERM and SIGHUP into a close request of `window`, so that a process stopped from
// a terminal ends a run like the window's close button does and releases whatever it holds. A second
// signal ends the process at once. Does nothing on systems without these signals.
void close_on_termination_signals(QWidget* window);

}  // namespace mivora
