#include "ui/win32/link.h"

#include "ui/win32/controls.h"
#include "ui/win32/link_accessible.h"

#include <commctrl.h>

namespace mivora {
namespace {

// The parent's WM_COMMAND for a press of the link.
WPARAM clicked(HWND link) {
    return MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED);
}

// In a key message's lParam: the key was down already, so the message is the keyboard's repeat.
constexpr LPARAM key_was_down = LPARAM{1} << 30;

bool presses_link(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

// Return reaches the focused control only if it asks for it; otherwise the window takes it as the
// dialog's Return (IDOK).
bool is_return_down(LPARAM lparam) {
    const auto* msg = reinterpret_cast<const MSG*>(lparam);
    return msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
}

// As on the dialog's own controls, the focus rectangle stays hidden while the window hides focus
// cues (opened or last used with the mouse) and shows from the first Tab on.
bool shows_focus(HWND link) {
    return GetFocus() == link && !(SendMessageW(link, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

// The label draws itself into the paint's own device context, clipped as the paint is, so that the
// focus rectangle, which inverts what is under it, goes over freshly drawn pixels only.
void paint(HWND link) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(link, &ps);
    DefSubclassProc(link, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    if (shows_focus(link)) {
        RECT text{};
        GetClientRect(link, &text);  // the label is as large as its text, and a pixel wider each side
        DrawFocusRect(dc, &text);
    }
    EndPaint(link, &ps);
}

LRESULT CALLBACK link_proc(HWND link, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_GETDLGCODE:
            if (is_return_down(lparam)) return DefSubclassProc(link, message, wparam, lparam) | DLGC_WANTMESSAGE;
            break;
        case WM_KEYDOWN:
            if (presses_link(wparam)) {
                if (!(lparam & key_was_down)) press_link(link);  // a held key opens the page once
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(link, nullptr, TRUE);
            break;
        case WM_UPDATEUISTATE: {
            const LRESULT result = DefSubclassProc(link, message, wparam, lparam);
            InvalidateRect(link, nullptr, TRUE);
            return result;
        }
        case WM_PAINT:
            paint(link);
            return 0;
        case WM_GETOBJECT:
            if (const LRESULT answer = answer_link_object(link, wparam, lparam)) return answer;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(link, link_proc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(link, message, wparam, lparam);
}

}  // namespace

HWND make_link(HWND parent, std::string_view text, int id) {
    // SS_NOTIFY: the label reports STN_CLICKED as the button goes down, not when it comes up.
    HWND link = make_label(parent, text, id, SS_CENTER | SS_NOTIFY | WS_TABSTOP);
    SetWindowSubclass(link, link_proc, 0, 0);
    return link;
}

void press_link(HWND link) {
    SendMessageW(GetParent(link), WM_COMMAND, clicked(link), reinterpret_cast<LPARAM>(link));
}

void press_link_later(HWND link) {
    PostMessageW(GetParent(link), WM_COMMAND, clicked(link), reinterpret_cast<LPARAM>(link));
}

}  // namespace mivora
