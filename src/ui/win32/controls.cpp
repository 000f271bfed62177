#include "ui/win32/controls.h"

#include "ui/win32/geometry.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

namespace mivora {
namespace {

HWND make(HWND parent, const wchar_t* window_class, std::string_view text, DWORD style, int id, DWORD ex_style = 0) {
    return CreateWindowExW(ex_style, window_class, widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

// Windows 10 and later send the wheel to the control under the pointer, focused or not, so a
// drop-down box or slider under it would change value while the settings area scrolls. These take
// the wheel only with the focus (the box's own edit field counts); the application-wide wheel rule
// scrolls either way.
LRESULT CALLBACK wheel_only_when_focused(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                         DWORD_PTR) {
    if (message == WM_MOUSEWHEEL) {
        const HWND focus = GetFocus();
        if (focus != control && !IsChild(control, focus)) return 0;
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, wheel_only_when_focused, 0);
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

HWND make_label(HWND parent, std::string_view text, int id, DWORD style) {
    return make(parent, WC_STATICW, text, style | SS_NOPREFIX, id);
}

HWND make_button(HWND parent, int id, std::string_view text, DWORD style) {
    return make(parent, WC_BUTTONW, text, style | WS_TABSTOP, id);
}

HWND make_check(HWND parent, int id, std::string_view text, bool checked) {
    HWND check = make(parent, WC_BUTTONW, text, BS_AUTOCHECKBOX | WS_TABSTOP, id);
    SendMessageW(check, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return check;
}

HWND make_group(HWND parent, int id, std::string_view title) {
    // "&" in a title would mark a shortcut; "&&" shows the character itself.
    std::string shown;
    for (char c : title) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return make(parent, WC_BUTTONW, shown, BS_GROUPBOX | WS_CLIPSIBLINGS, id);
}

HWND make_edit(HWND parent, int id, std::string_view text) {
    return make(parent, WC_EDITW, text, ES_AUTOHSCROLL | WS_TABSTOP, id, WS_EX_CLIENTEDGE);
}

HWND make_combo(HWND parent, int id, std::span<const std::string_view> items, int selected, bool editable) {
    HWND combo = make(parent, WC_COMBOBOXW, "",
                      (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST) | WS_VSCROLL | WS_TABSTOP, id);
    for (std::string_view item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetWindowSubclass(combo, wheel_only_when_focused, 0, 0);
    return combo;
}

HWND make_list(HWND parent, int id) {
    return make(parent, WC_LISTBOXW, "",
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, id,
                WS_EX_CLIENTEDGE);
}

HWND make_trackbar(HWND parent, int id, int minimum, int maximum, int value) {
    HWND bar = make(parent, TRACKBAR_CLASSW, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, id);
    SendMessageW(bar, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(bar, TBM_SETRANGEMAX, FALSE, maximum);
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 10);
    SendMessageW(bar, TBM_SETPOS, TRUE, value);
    SetWindowSubclass(bar, wheel_only_when_focused, 0, 0);
    return bar;
}

void set_font(HWND control, HFONT font) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void move_combo(HWND combo, const RECT& r, int list_height, int scroll) {
    SetWindowPos(combo, nullptr, r.left, r.top - scroll, width_of(r), height_of(r) + list_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int combo_field_height(HWND combo) {
    RECT r{};
    GetWindowRect(combo, &r);
    return height_of(r);
}

std::optional<int> vertical_scroll_target(HWND window, WPARAM wparam, int position, int line, int page, int content) {
    switch (LOWORD(wparam)) {
        case SB_LINEUP:
            return position - line;
        case SB_LINEDOWN:
            return position + line;
        case SB_PAGEUP:
            return position - page;
        case SB_PAGEDOWN:
            return position + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window, SB_VERT, &info);
            return info.nTrackPos;
        }
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return content;
        default:
            return std::nullopt;
    }
}

}  // namespace mivora
