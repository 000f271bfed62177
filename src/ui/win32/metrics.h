#pragma once

#include "ui/common/measures.h"
#include "ui/win32/fonts.h"

#include <windows.h>

#include <string_view>

namespace mivora {

// The window's measures at one DPI, in device pixels: what controls of the system's font need, and
// the design lengths (given at 96 DPI) scaled.
struct Metrics {
    int dpi = 96;
    int avg_char = 7;       // average character width of the normal font
    int line = 16;          // line height of the normal font
    int field_height = 23;  // entry fields and the closed drop-down boxes
    int button_height = 25;
    int check_size = 13;
    int scrollbar = 17;

    int px(int length) const { return scaled(length, dpi); }
    int edit_width(int chars) const { return width_in_chars(chars, avg_char, px(8)); }
    int combo_width(int chars) const { return width_in_chars(chars, avg_char, scrollbar + px(8)); }
    int button_width(int chars) const { return width_in_chars(chars, avg_char, px(12)); }
    // The room a group box's frame and title take, inside which its inner margin starts.
    RECT group_inside(const RECT& box, int margin) const;
};

// Measures the normal font of `fonts` with `window`'s device context at `dpi`.
Metrics measure(HWND window, const WindowFonts& fonts, int dpi);

// One line of text in `font`.
SIZE text_size(HWND window, HFONT font, std::wstring_view text);
// The height of `text` in `font` wrapped at `width`.
int wrapped_height(HWND window, HFONT font, std::wstring_view text, int width);
// The widest line of `text` in `font` wrapped at `width`.
int wrapped_width(HWND window, HFONT font, std::wstring_view text, int width);

// A control's own text in its own font.
SIZE control_text_size(HWND control);
// A check box's natural size: its box, a gap and its text.
SIZE check_size(HWND check, const Metrics& m);

}  // namespace mivora
