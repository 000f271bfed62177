#include "ui/win32/about_dialog.h"

#include "ui/common/layout.h"
#include "ui/common/texts.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/fonts.h"
#include "ui/win32/geometry.h"
#include "ui/win32/metrics.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <memory>
#include <string>

namespace mivora {
namespace {

constexpr SIZE initial_size{layout::about_initial_size.width, layout::about_initial_size.height};
constexpr SIZE minimum_size{layout::about_minimum_size.width, layout::about_minimum_size.height};
constexpr DWORD dialog_style = WS_OVERLAPPEDWINDOW & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
constexpr DWORD dialog_ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

HWND open_dialog = nullptr;

// What one open dialog owns.
struct Dialog {
    HWND owner;
    int dpi;
    std::unique_ptr<WindowFonts> fonts;
    Metrics m;
    HWND text = nullptr;
    HWND close = nullptr;
};

// The agreement with the line ends an edit control shows.
std::wstring agreement() {
    std::wstring text;
    for (wchar_t c : widen(texts::eula_display_text())) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}

SIZE outer_size(SIZE client, int dpi) {
    RECT r = rect_of(0, 0, scaled(client.cx, dpi), scaled(client.cy, dpi));
    AdjustWindowRectExForDpi(&r, dialog_style, FALSE, dialog_ex_style, dpi);
    return {width_of(r), height_of(r)};
}

void lay_out(HWND window, Dialog& d) {
    RECT client{};
    GetClientRect(window, &client);
    const Metrics& m = d.m;
    const int row = m.button_height + 2 * m.px(10);
    const RECT text{m.px(12), m.px(12), client.right - m.px(12),
                    std::max<LONG>(m.px(12), client.bottom - row - m.px(12))};
    move_to(d.text, text);
    // Inner margin of 8 on every side of the text.
    RECT inner{};
    GetClientRect(d.text, &inner);
    inner = inset(inner, m.px(8), m.px(8), m.px(8), m.px(8));
    SendMessageW(d.text, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inner));
    const int width = m.button_width(12);
    move_to(d.close, rect_of((client.right - width) / 2, client.bottom - row + m.px(10), width, m.button_height));
}

void apply_dpi(HWND window, Dialog& d, int dpi) {
    d.dpi = dpi;
    d.fonts = std::make_unique<WindowFonts>(dpi);
    d.m = measure(window, *d.fonts, dpi);
    set_font(d.text, d.fonts->text10.get());
    set_font(d.close, d.fonts->normal.get());
}

void close_dialog(HWND window, Dialog& d) {
    // The owner takes input again before the dialog goes, so that Windows activates it.
    EnableWindow(d.owner, TRUE);
    DestroyWindow(window);
}

LRESULT CALLBACK dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete d;
            if (open_dialog == window) open_dialog = nullptr;
            break;
        case WM_SIZE:
            if (d && d->text) lay_out(window, *d);
            return 0;
        case WM_GETMINMAXINFO:
            if (d) {
                const SIZE least = outer_size(minimum_size, d->dpi);
                reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
            }
            return 0;
        case WM_DPICHANGED:
            if (d) {
                apply_dpi(window, *d, HIWORD(wparam));
                const RECT* suggested = reinterpret_cast<RECT*>(lparam);
                SetWindowPos(window, nullptr, suggested->left, suggested->top, width_of(*suggested),
                             height_of(*suggested), SWP_NOZORDER | SWP_NOACTIVATE);
                lay_out(window, *d);
            }
            return 0;
        case WM_CTLCOLORSTATIC:
            // A read-only edit control would be grey; the agreement reads as a page.
            if (d && reinterpret_cast<HWND>(lparam) == d->text) {
                SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        case WM_COMMAND:
            if (d && (LOWORD(wparam) == ids::eula_close || LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
                close_dialog(window, *d);
                return 0;
            }
            break;
        case WM_CLOSE:
            if (d) close_dialog(window, *d);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

HWND open_about_dialog(HWND owner) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = dialog_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ids::about_dialog_class;
    RegisterClassExW(&wc);  // fails harmlessly when already registered

    const int dpi = static_cast<int>(GetDpiForWindow(owner));
    const SIZE size = outer_size(initial_size, dpi);
    RECT owner_rect{};
    GetWindowRect(owner, &owner_rect);
    const int x = owner_rect.left + (width_of(owner_rect) - size.cx) / 2;
    const int y = owner_rect.top + (height_of(owner_rect) - size.cy) / 2;

    auto dialog = std::make_unique<Dialog>();
    dialog->owner = owner;
    dialog->dpi = dpi;
    Dialog* d = dialog.get();
    HWND window = CreateWindowExW(dialog_ex_style, ids::about_dialog_class, widen(texts::about_title()).c_str(),
                                  dialog_style, x, y, size.cx, size.cy, owner, nullptr, wc.hInstance, d);
    if (!window) return nullptr;
    dialog.release();  // the window owns it now, and deletes it as it goes

    d->text = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_EDITW, L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0, 0,
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::eula_text)), wc.hInstance, nullptr);
    SetWindowTextW(d->text, agreement().c_str());
    d->close = make_button(window, ids::eula_close, texts::close_button, BS_DEFPUSHBUTTON);
    apply_dpi(window, *d, dpi);
    lay_out(window, *d);

    open_dialog = window;
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetFocus(d->close);
    return window;
}

HWND open_about_dialog_window() {
    return open_dialog;
}

}  // namespace mivora
