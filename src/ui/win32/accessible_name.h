#pragma once

#include "ui/common/spoken_names.h"

#include <windows.h>

namespace mivora {

// Makes screen readers call `control` by the spoken name of `input`, whatever label stands before
// it. An editable drop-down box's edit box, which takes the keyboard, gets the name too.
void name_for_screen_readers(HWND control, InputField input);

}  // namespace mivora
