#pragma once

namespace mivora {

class MainWindow;

// Runs the UI thread's messages until the main window has gone (WM_QUIT), with the keyboard
// navigation of the window and its dialogs. Returns the exit code WM_QUIT carried.
int run_message_loop(MainWindow& window);

}  // namespace mivora
