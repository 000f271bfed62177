#include "ui/win32/controls_panel.h"

#include "ui/common/colors.h"
#include "ui/common/texts.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"
#include "ui/win32/wide.h"

#include <algorithm>

namespace mivora {
namespace {

constexpr int inner_margin = 14;
constexpr int enable_lines = 2;
constexpr COLORREF problem_color = RGB(0xb0, 0x00, 0x20);

COLORREF color_ref(const char* name) {
    const Rgb rgb = parse_color(name).value_or(Rgb{});
    return RGB(rgb.red, rgb.green, rgb.blue);
}

int line_height(HWND control) {
    return control_text_size(control).cy;
}

}  // namespace

ControlsPanel::ControlsPanel(HWND parent, Router& router, Commands& commands) : parent_(parent) {
    group_ = make_group(parent, ids::controls_group, texts::controls_title);
    enable_ = make_button(parent, ids::enable_button, stopped_look.button_text, BS_OWNERDRAW);
    router.on_command(ids::enable_button, [&commands](int code) {
        if (code == BN_CLICKED) commands.toggle_enable();
    });
    status_ = make_label(parent, stopped_look.status_text, ids::status_label, SS_CENTER);
    problem_ = make_label(parent, "", ids::problem_line, SS_CENTER);
    ShowWindow(problem_, SW_HIDE);
    pane_ = std::make_unique<SettingsPane>(parent, commands.settings());
}

void ControlsPanel::set_fonts(const WindowFonts& fonts, const Metrics& m) {
    set_font(group_, fonts.normal.get());
    set_font(enable_, fonts.enable.get());
    enable_font_ = fonts.enable.get();
    set_font(status_, fonts.status.get());
    set_font(problem_, fonts.normal.get());
    pane_->set_fonts(fonts, m);
}

int ControlsPanel::top_block_height(const Metrics& m, int width) const {
    int height =
        height_in_lines(enable_lines, line_height(enable_), m.px(10)) + m.px(10) + line_height(status_) + m.px(16);
    if (IsWindowVisible(problem_)) {
        const std::wstring text = widen(window_text(problem_));
        height += wrapped_height(problem_, reinterpret_cast<HFONT>(SendMessageW(problem_, WM_GETFONT, 0, 0)), text,
                                 std::max(1, width)) +
                  m.px(10);
    }
    return height;
}

SIZE ControlsPanel::natural_size(const Metrics& m) const {
    const RECT inside = m.group_inside(rect_of(0, 0, 10000, 10000), m.px(inner_margin));
    const int width = pane_->natural_width();
    return {width + 10000 - width_of(inside),
            top_block_height(m, width) + m.px(10) + m.px(120) + 10000 - height_of(inside)};
}

void ControlsPanel::place(const RECT& box, const Metrics& m, int scroll) {
    move_to(group_, box, scroll);
    const RECT inside = m.group_inside(box, m.px(inner_margin));
    const int width = width_of(inside);
    int y = inside.top;
    const int enable_height = height_in_lines(enable_lines, line_height(enable_), m.px(10));
    move_to(enable_, rect_of(inside.left, y, width, enable_height), scroll);
    y += enable_height + m.px(10);
    const SIZE status = control_text_size(status_);
    move_to(status_,
            placed(rect_of(inside.left, y, width, status.cy), {status.cx + m.px(4), status.cy}, Place::centred),
            scroll);
    y += status.cy + m.px(16);
    if (IsWindowVisible(problem_)) {
        const int height = top_block_height(m, width) - (y - inside.top) - m.px(10);
        move_to(problem_, rect_of(inside.left, y, width, height), scroll);
        y += height + m.px(10);
    }
    y += m.px(10);
    move_to(pane_->window(), RECT{inside.left, y, inside.right, std::max<LONG>(y, inside.bottom)}, scroll);
}

void ControlsPanel::show_run_look(const RunLook& look) {
    look_ = look;
    set_window_text(enable_, look.button_text);
    set_window_text(status_, look.status_text);
    InvalidateRect(enable_, nullptr, TRUE);
    InvalidateRect(status_, nullptr, TRUE);
}

bool ControlsPanel::show_problem(const std::string& text) {
    const bool was_visible = IsWindowVisible(problem_);
    const std::string before = window_text(problem_);
    set_window_text(problem_, text);
    ShowWindow(problem_, text.empty() ? SW_HIDE : SW_SHOWNA);
    return was_visible != !text.empty() || before != text;
}

bool ControlsPanel::text_color(HWND control, COLORREF& color) const {
    if (control == status_) {
        color = color_ref(look_.status_color);
        return true;
    }
    if (control == problem_) {
        color = problem_color;
        return true;
    }
    return false;
}

void ControlsPanel::draw_enable(const DRAWITEMSTRUCT& item, const Metrics& m) const {
    const Rgb base = parse_color(look_.button_background).value_or(Rgb{});
    const Rgb frame = darker(base);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const Rgb fill = pressed ? frame : base;
    const UniqueBrush fill_brush(CreateSolidBrush(RGB(fill.red, fill.green, fill.blue)));
    const UniqueBrush frame_brush(CreateSolidBrush(RGB(frame.red, frame.green, frame.blue)));
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, fill_brush.get());
    FrameRect(item.hDC, &r, frame_brush.get());

    const std::wstring text = widen(look_.button_text);
    const HGDIOBJ previous = SelectObject(item.hDC, enable_font_);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, color_ref("white"));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, previous);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = inset(item.rcItem, m.px(4), m.px(4), m.px(4), m.px(4));
        SetTextColor(item.hDC, color_ref("white"));
        DrawFocusRect(item.hDC, &focus);
    }
}

}  // namespace mivora
