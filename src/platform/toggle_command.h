#pragma once

#include <ostream>

namespace mivora {

// `mivora --toggle`: asks the Mivora running in this desktop session to start or stop a run, as F12
// would. Returns the process's exit status: 0 when it answered; 1, with a line on `err`, when no
// Mivora is running or it cannot be reached. Needs no display.
int send_toggle(std::ostream& err);

}  // namespace mivora
