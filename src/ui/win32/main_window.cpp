#include "ui/win32/main_window.h"

#include "ui/common/layout.h"
#include "ui/common/texts.h"
#include "ui/common/track_share.h"
#include "ui/common/window_size.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace mivora {
namespace {

constexpr DWORD window_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD window_ex_style = WS_EX_CONTROLPARENT;
// The least height the top row of panels keeps before the window's content scrolls.
constexpr int least_top_row = 300;

// The outer size of a window whose client area, under its menu bar, is `client`.
PixelSize outer_size(PixelSize client, int dpi) {
    RECT r = rect_of(0, 0, client.width, client.height);
    AdjustWindowRectExForDpi(&r, window_style, TRUE, window_ex_style, dpi);
    return {width_of(r), height_of(r)};
}

// The frame's and the menu bar's share of a window: what the work area loses to them.
PixelSize frame_size(int dpi) {
    return outer_size({0, 0}, dpi);
}

// The window's client sizes on `monitor`, clamped to what its work area leaves inside a frame.
WindowSizes sizes_on(HMONITOR monitor, int dpi) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const PixelSize frame = frame_size(dpi);
    return window_sizes({width_of(info.rcWork) - frame.width, height_of(info.rcWork) - frame.height}, dpi);
}

// The application's icon at the size of the metrics given, from the executable's resources; the
// system's generic one for an executable built without them.
HICON load_app_icon(HINSTANCE instance, int width_metric, int height_metric) {
    auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ids::app_icon), IMAGE_ICON,
                                              GetSystemMetrics(width_metric), GetSystemMetrics(height_metric),
                                              LR_DEFAULTCOLOR | LR_SHARED));
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

HMENU make_menu() {
    HMENU bar = CreateMenu();
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, ids::about_menu_entry, widen(texts::about_entry).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), widen(texts::help_menu).c_str());
    return bar;
}

}  // namespace

MainWindow::MainWindow(Commands& commands) : commands_(commands) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = load_app_icon(wc.hInstance, SM_CXICON, SM_CYICON);
    wc.hIconSm = load_app_icon(wc.hInstance, SM_CXSMICON, SM_CYSMICON);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ids::main_window_class;
    RegisterClassExW(&wc);  // fails harmlessly when already registered

    // The window opens on the primary monitor, at its size for the system's DPI; the monitor it
    // lands on may correct that below.
    const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const int dpi = static_cast<int>(GetDpiForSystem());
    const PixelSize outer = outer_size(sizes_on(monitor, dpi).initial, dpi);

    // window_proc takes the handle into window_ as the window is made.
    CreateWindowExW(window_ex_style, ids::main_window_class, widen(texts::window_title()).c_str(), window_style,
                    CW_USEDEFAULT, CW_USEDEFAULT, outer.width, outer.height, nullptr, make_menu(), wc.hInstance, this);
    if (!window_) throw std::runtime_error("cannot create the main window");
    HWND w = window_.get();

    heading_ = make_label(w, texts::window_title(), ids::heading, SS_CENTER);
    sequence_ = std::make_unique<SequencePanel>(w, router_, commands);
    controls_ = std::make_unique<ControlsPanel>(w, router_, commands);
    humanization_ = std::make_unique<HumanizationPanel>(w, router_, commands.settings());
    footer_ = std::make_unique<Footer>(w, router_, commands);
    // Group boxes go below every control so that they never paint over what they frame, the panels'
    // own below the groups inside them; they are not tab stops, so the tab order stays that of the
    // layout.
    humanization_->lower_groups();
    for (int id : {ids::sequence_group, ids::controls_group, ids::humanization_group})
        SetWindowPos(GetDlgItem(w, id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    controls_->set_high_contrast(high_contrast_on());
    wheel_ = std::make_unique<WheelRule>([this](int steps) { controls_->settings_pane().scroll_units(steps); });

    // The monitor the window landed on decides its DPI; when that is not the one assumed above, the
    // window takes the size that DPI gives it.
    const int actual = static_cast<int>(GetDpiForWindow(w));
    apply_dpi(actual);
    if (actual != dpi) {
        const PixelSize resized =
            outer_size(sizes_on(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), actual).initial, actual);
        SetWindowPos(w, nullptr, 0, 0, resized.width, resized.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layout();
    commands.attach(*this);
}

MainWindow::~MainWindow() {
    commands_.detach(*this);
}

void MainWindow::show(int show_command) {
    ShowWindow(window_.get(), show_command);
    UpdateWindow(window_.get());
    SetFocus(sequence_->key_combo());
}

bool MainWindow::translate(MSG& msg) {
    if (HWND about = open_about_dialog_window(); about && IsDialogMessageW(about, &msg)) return true;
    if (!window_ || !IsDialogMessageW(window_.get(), &msg)) return false;
    controls_->settings_pane().reveal(GetFocus());
    return true;
}

void MainWindow::show_eula() {
    open_about_dialog(window_.get());
}

void MainWindow::apply_dpi(int dpi) {
    fonts_ = std::make_unique<WindowFonts>(dpi);
    m_ = measure(window_.get(), *fonts_, dpi);
    set_font(heading_, fonts_->heading.get());
    sequence_->set_fonts(*fonts_);
    controls_->set_fonts(*fonts_, m_);
    humanization_->set_fonts(*fonts_);
    footer_->set_fonts(*fonts_);
    // The fonts give the measures that depend on controls (the drop-down boxes' own heights).
    m_.field_height = std::max(m_.field_height, combo_field_height(sequence_->key_combo()));
    controls_->set_fonts(*fonts_, m_);
}

// Heading, panel grid and footer, top to bottom. The top row of panels takes the spare height; the
// columns share the spare width 3:1. When the window is shorter than its content needs, the content
// keeps that height and the window scrolls.
void MainWindow::layout() {
    if (!footer_ || laying_out_) return;
    laying_out_ = true;
    const Metrics& m = m_;
    RECT client{};
    GetClientRect(window_.get(), &client);

    const SIZE heading = control_text_size(heading_);
    const int heading_bottom = m.px(8) + heading.cy + m.px(8);
    const int footer = footer_->height(m);
    const SIZE human = humanization_->natural_size(m);
    const int bottom_row = m.px(10) + human.cy + m.px(5);
    const int fixed = heading_bottom + m.px(5) + bottom_row + m.px(5) + footer;
    content_height_ = fixed + m.px(least_top_row);
    const int height = std::max<int>(height_of(client), content_height_);

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = content_height_ - 1;
    info.nPage = static_cast<UINT>(height_of(client));
    scroll_ = std::clamp(scroll_, 0, std::max(0, content_height_ - height_of(client)));
    info.nPos = scroll_;
    SetScrollInfo(window_.get(), SB_VERT, &info, TRUE);
    GetClientRect(window_.get(), &client);  // the scroll bar may have come or gone
    const int width = width_of(client);
    const int grid_width = width - 2 * m.px(12);

    move_to(heading_, rect_of((width - heading.cx) / 2 - m.px(2), m.px(8), heading.cx + m.px(4), heading.cy), scroll_);

    const SIZE sequence = sequence_->natural_size(m);
    const SIZE controls = controls_->natural_size(m);
    // The Controls column never goes below what its settings area needs, scroll bar included.
    const auto columns = fit_tracks({sequence.cx + m.px(10), controls.cx},
                                    {{layout::sequence_weight, m.px(layout::sequence_least_width)},
                                     {layout::controls_weight, controls.cx}},
                                    grid_width);
    const int grid_top = heading_bottom + m.px(5);
    const int top_row = height - fixed;
    const int left = m.px(12);
    sequence_->place(RECT{left, grid_top + m.px(5), left + columns[0] - m.px(10), grid_top + top_row - m.px(5)}, m,
                     scroll_);
    controls_->place(
        RECT{left + columns[0], grid_top + m.px(5), left + columns[0] + columns[1], grid_top + top_row - m.px(5)}, m,
        scroll_);
    const int human_top = grid_top + top_row + m.px(10);
    humanization_->place(RECT{left, human_top, left + columns[0] + columns[1], human_top + human.cy}, m, scroll_);
    footer_->place(height, width, m, scroll_);
    InvalidateRect(window_.get(), nullptr, TRUE);
    laying_out_ = false;
}

void MainWindow::scroll_to(int position) {
    RECT client{};
    GetClientRect(window_.get(), &client);
    scroll_ = std::clamp(position, 0, std::max(0, content_height_ - height_of(client)));
    layout();
}

// Return runs "Add Key" in the key-name box, presses a focused push button, and does nothing
// anywhere else (the hold entries included).
void MainWindow::on_return() {
    HWND focus = GetFocus();
    if (focus && (focus == sequence_->key_combo() || GetParent(focus) == sequence_->key_combo())) {
        commands_.add_key();
        return;
    }
    if (!focus || GetParent(focus) != window_.get()) return;
    wchar_t window_class[16]{};
    GetClassNameW(focus, window_class, 16);
    const auto type = GetWindowLongW(focus, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(window_class, WC_BUTTONW) == 0 &&
        (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW))
        SendMessageW(focus, BM_CLICK, 0, 0);
}

LRESULT MainWindow::color_static(HDC dc, HWND control) {
    COLORREF color{};
    const Palette& palette = controls_->palette();
    if (controls_->text_color(control, color) || footer_->text_color(control, palette, color)) {
        SetTextColor(dc, color);
        SetBkColor(dc, palette.background);
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(window_.get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
}

void MainWindow::limit_size(MINMAXINFO& limits) {
    HWND w = window_.get();
    const int dpi = static_cast<int>(GetDpiForWindow(w));
    const PixelSize least = outer_size(sizes_on(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), dpi).minimum, dpi);
    limits.ptMinTrackSize = {least.width, least.height};
}

void MainWindow::move_to_dpi(int dpi, const RECT& suggested) {
    apply_dpi(dpi);
    SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, width_of(suggested), height_of(suggested),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    layout();
}

void MainWindow::scroll_by_request(WPARAM request) {
    RECT client{};
    GetClientRect(window_.get(), &client);
    if (const auto to =
            vertical_scroll_target(window_.get(), request, scroll_, m_.line, height_of(client), content_height_)) {
        scroll_to(*to);
    }
}

// The Help menu, Return and Escape, then the controls' own commands.
bool MainWindow::run_command(WPARAM wparam) {
    if (LOWORD(wparam) == ids::about_menu_entry && HIWORD(wparam) == 0) {
        show_eula();
        return true;
    }
    if (LOWORD(wparam) == IDOK) {
        on_return();
        return true;
    }
    if (LOWORD(wparam) == IDCANCEL) return true;  // Escape never closes the main window
    return router_.command(wparam);
}

bool MainWindow::draw_item(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem != controls_->enable_button()) return false;
    controls_->draw_enable(item, m_);
    return true;
}

bool MainWindow::set_cursor(HWND over) {
    if (!footer_->is_link(over)) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}

// The control that had the keyboard gets it back when the window is active again (after another
// program, the About dialog or a message box), as in a dialog. True when it was given back.
bool MainWindow::keep_focus(bool activated) {
    HWND w = window_.get();
    if (!activated) {
        HWND focus = GetFocus();
        if (focus && IsChild(w, focus)) last_focus_ = focus;
        return false;
    }
    if (!last_focus_ || !IsWindow(last_focus_) || !IsChild(w, last_focus_)) return false;
    SetFocus(last_focus_);
    return true;
}

// The theme's colours changed, or high contrast went on or off: the window's own colours follow.
void MainWindow::follow_theme() {
    controls_->set_high_contrast(high_contrast_on());
    // The common controls repaint in the new colours only when told.
    EnumChildWindows(
        window_.get(),
        [](HWND child, LPARAM) -> BOOL {
            SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
            return TRUE;
        },
        0);
    InvalidateRect(window_.get(), nullptr, TRUE);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    HWND w = window_.get();
    switch (message) {
        case WM_SIZE:
            layout();
            return 0;
        case WM_GETMINMAXINFO:
            limit_size(*reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_DPICHANGED:
            move_to_dpi(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_VSCROLL:
            scroll_by_request(wparam);
            return 0;
        case WM_MOUSEWHEEL:
            return 0;  // the application-wide wheel rule has scrolled already
        case WM_COMMAND:
            if (run_command(wparam)) return 0;
            break;
        case WM_HSCROLL:
            if (router_.scroll(lparam)) return 0;
            break;
        case WM_DRAWITEM:
            if (draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
            return color_static(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        case WM_SETCURSOR:
            if (set_cursor(reinterpret_cast<HWND>(wparam))) return TRUE;
            break;
        case WM_ACTIVATE:
            if (keep_focus(LOWORD(wparam) != WA_INACTIVE)) return 0;
            break;
        case WM_SYSCOLORCHANGE:
            follow_theme();
            break;
        case WM_SETTINGCHANGE:
            if (wparam == SPI_SETHIGHCONTRAST) follow_theme();
            break;
        case WM_CLOSE:
            commands_.on_close();
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->window_.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else if (message == WM_NCDESTROY) {
        if (auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->window_.release();
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->footer_) {
        // Still being made: only what DefWindowProc does.
        if (self && message == WM_GETMINMAXINFO) return self->handle(message, wparam, lparam);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

}  // namespace mivora
