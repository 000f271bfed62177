#pragma once

class QWidget;

namespace mivora {

// Turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into a close request of `window`, so that a process
// stopped from a terminal or by the session ends a run like the window's close button does,
// releases whatever it holds and exits with status 0. A second signal ends the process at once with
// status 128 + its number, without a core dump; the guardian releases what is held then. Does
// nothing on systems without these signals.
void close_on_termination_signals(QWidget* window);

}  // namespace mivora
