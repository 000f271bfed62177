#pragma once

#include <windows.h>

#include <string_view>

namespace mivora {

// A link: a label whose parent hears STN_CLICKED however it is pressed, with the left button going
// down (not coming up), Return or Space while it has the focus, or a screen reader's default
// action. It is a tab stop, shows a focus rectangle around its text while it has the focus, and is
// a link to screen readers, named by its text. Its font and colour are the parent's to give.
HWND make_link(HWND parent, std::string_view text, int id);

// Presses the link: its parent hears STN_CLICKED, as from the left button.
void press_link(HWND link);
// Presses it once the window's thread is back in its message loop, so that a screen reader's call
// returns at once instead of waiting for the browser to start.
void press_link_later(HWND link);

}  // namespace mivora
