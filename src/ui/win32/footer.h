#pragma once

#include "frontend/commands.h"
#include "ui/win32/bindings.h"
#include "ui/win32/fonts.h"
#include "ui/win32/metrics.h"
#include "ui/win32/palette.h"

namespace mivora {

// The three lines under the panels: the tip, the notice and the donation link, which opens the
// donation page on the press of the left button, or of Return or Space once Tab has reached it,
// and shows a pointing hand.
class Footer {
public:
    Footer(HWND parent, Router& router, Commands& commands);

    void set_fonts(const WindowFonts& fonts);
    // Its height in a window `width` wide.
    int height(const Metrics& m) const;
    // Lays the lines out upwards from `bottom`, centred in `width`.
    void place(int bottom, int width, const Metrics& m, int scroll);

    // The colours of the footer's lines in `palette` for WM_CTLCOLORSTATIC; false for other controls.
    bool text_color(HWND control, const Palette& palette, COLORREF& color) const;
    bool is_link(HWND control) const { return control == link_; }

private:
    SIZE tip_size(const Metrics& m) const;

    HWND tip_{}, notice_{}, link_{};
};

}  // namespace mivora
