#pragma once

#include <windows.h>

namespace mivora {

// The answer to a link's WM_GETOBJECT: for its client area, what the system tells screen readers of
// a label, but with the role of a link and a default action ("Jump") that presses it; anything else
// is left to the system (0).
LRESULT answer_link_object(HWND link, WPARAM wparam, LPARAM lparam);

}  // namespace mivora
