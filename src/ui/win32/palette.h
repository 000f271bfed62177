#pragma once

#include "frontend/views.h"

#include <windows.h>

#include <functional>

namespace mivora {

// The colours the window paints with itself: the run look, the status line and the footer. By
// default they are the window's own (ui/common); under a high-contrast theme every one of them is
// one of the system's colour pairs, so that the user's theme decides what can be read.
struct Palette {
    bool high_contrast = false;
    COLORREF background{};  // of the labels: the window's face
    COLORREF status_text{};
    COLORREF problem_text{};
    COLORREF footer_text{};  // the tip and the notice
    COLORREF link_text{};
    COLORREF enable_fill{};
    COLORREF enable_pressed_fill{};
    COLORREF enable_frame{};
    COLORREF enable_text{};
    COLORREF enable_pressed_text{};
};

// The palette for `state`, under a high-contrast theme or not.
Palette palette_for(RunState state, bool high_contrast);

// Whether the user has a high-contrast theme on (SPI_GETHIGHCONTRAST).
bool high_contrast_on();
// Makes high_contrast_on() give `answer`'s result instead of asking the system, or ask the system
// again when `answer` is empty. For tests, which cannot switch the theme of the machine they run on.
void answer_high_contrast_with(std::function<bool()> answer);

}  // namespace mivora
