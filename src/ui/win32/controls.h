#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>

namespace mivora {

// The system's common controls, as children of `parent`. Texts are UTF-8. Controls that take input
// are tab stops; a label made right before its control names it for screen readers. Drop-down boxes
// and sliders take the mouse wheel only while they have the focus.

// A label is one line unless made with SS_LEFT or SS_CENTER, which wrap.
HWND make_label(HWND parent, std::string_view text, int id = -1, DWORD style = SS_LEFTNOWORDWRAP);
HWND make_button(HWND parent, int id, std::string_view text, DWORD style = BS_PUSHBUTTON);
HWND make_check(HWND parent, int id, std::string_view text, bool checked);
HWND make_group(HWND parent, int id, std::string_view title);
HWND make_edit(HWND parent, int id, std::string_view text);
// A drop-down box of `items` showing `items[selected]`; an editable one takes typed text too.
HWND make_combo(HWND parent, int id, std::span<const std::string_view> items, int selected, bool editable);
HWND make_list(HWND parent, int id);
HWND make_trackbar(HWND parent, int id, int minimum, int maximum, int value);

void set_font(HWND control, HFONT font);

// Places a drop-down box with its closed field at `r`; `list_height` is the room its list drops into.
void move_combo(HWND combo, const RECT& r, int list_height, int scroll = 0);
// The height of a drop-down box's closed field.
int combo_field_height(HWND combo);

// Where a message of `window`'s vertical scroll bar (WM_VSCROLL's `wparam`) asks a view at
// `position` to go: `line` pixels for an arrow, `page` for a page, the thumb's place while it is
// dragged, 0 or `content` for the top or the bottom. The caller keeps it within range. Nothing for
// the messages that move nothing (the end of a drag).
std::optional<int> vertical_scroll_target(HWND window, WPARAM wparam, int position, int line, int page, int content);

}  // namespace mivora
