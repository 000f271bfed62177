#pragma once

#include <windows.h>

namespace mivora {

// Opens a new About dialog over `owner` and returns at once: the agreement, read-only and word
// wrapped, and a Close button. `owner` takes no input until the dialog closes. Returns the dialog.
HWND open_about_dialog(HWND owner);

// The About dialog that is open, or nullptr: the message loop gives it its keyboard navigation.
HWND open_about_dialog_window();

}  // namespace mivora
