#pragma once

#include <windows.h>

#include <string_view>

namespace mivora {

// A link: a label whose parent hears STN_CLICKED however it is pressed, with the left button going
// down (not coming up) or Return or Space while it has the focus. It is a tab stop and shows a focus
// rectangle around its text while it has the focus. Its font and colour are the parent's to give.
HWND make_link(HWND parent, std::string_view text, int id);

// Presses the link: its parent hears STN_CLICKED, as from the left button.
void press_link(HWND link);

}  // namespace mivora
