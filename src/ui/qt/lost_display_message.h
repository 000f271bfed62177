#pragma once

namespace mivora {

// When Qt reports that its connection to the display broke, ends the process with Mivora's own
// single line (exit_on_lost_display) instead of Qt's messages and its exit(), which runs clean-up
// that can crash on the dead connection. Other messages go to the handler that was in place.
void exit_quietly_when_qt_loses_the_display();

}  // namespace mivora
