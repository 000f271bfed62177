#include "ui/win32/controls_panel.h"

#include "ui/common/layout.h"
#include "ui/common/run_look.h"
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
int line_height(HWND control) {
    return control_text_size(control).cy;
}

}  // namespace

ControlsPanel::ControlsPanel(HWND parent, Router& router, Commands& commands) : parent_(parent) {
    group_ = make_group(parent, ids::controls_group, texts::controls_title);
    enable_ = make_button(parent, ids::enable_button, run_look(state_).button_text, BS_OWNERDRAW);
    router.on_command(ids::enable_button, [&commands](int code) {
        if (code == BN_CLICKED) commands.toggle_enable();
    });
    status_ = make_label(parent, run_look(state_).status_text, ids::status_label, SS_CENTER);
    problem_ = make_label(parent, "", ids::problem_line, SS_CENTER | SS_EDITCONTROL);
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

// The status label is as wide as the widest of its texts, so that it keeps its place whatever
// the state.
SIZE ControlsPanel::status_size() const {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(status_, WM_GETFONT, 0, 0));
    SIZE size{};
    for (std::string_view text : run_status_texts) {
        const SIZE one = text_size(status_, font, widen(text));
        size.cx = std::max(size.cx, one.cx);
        size.cy = std::max(size.cy, one.cy);
    }
    return size;
}

int ControlsPanel::problem_height(const Metrics& m) const {
    return height_in_lines(layout::status_line_lines, m.line, 0);
}

int ControlsPanel::top_block_height(const Metrics& m) const {
    return height_in_lines(enable_lines, line_height(enable_), m.px(10)) + m.px(10) + status_size().cy + m.px(16) +
           problem_height(m) + m.px(10);
}

SIZE ControlsPanel::natural_size(const Metrics& m) const {
    const RECT inside = m.group_inside(rect_of(0, 0, 10000, 10000), m.px(inner_margin));
    const int width = pane_->natural_width();
    return {width + 10000 - width_of(inside),
            top_block_height(m) + m.px(10) + m.px(120) + 10000 - height_of(inside)};
}

void ControlsPanel::place(const RECT& box, const Metrics& m, int scroll) {
    move_to(group_, box, scroll);
    const RECT inside = m.group_inside(box, m.px(inner_margin));
    const int width = width_of(inside);
    int y = inside.top;
    const int enable_height = height_in_lines(enable_lines, line_height(enable_), m.px(10));
    move_to(enable_, rect_of(inside.left, y, width, enable_height), scroll);
    y += enable_height + m.px(10);
    const SIZE status = status_size();
    move_to(status_,
            placed(rect_of(inside.left, y, width, status.cy), {status.cx + m.px(4), status.cy}, Place::centred),
            scroll);
    y += status.cy + m.px(16);
    const int problem = problem_height(m);
    move_to(problem_, rect_of(inside.left, y, width, problem), scroll);
    y += problem + m.px(10) + m.px(10);
    move_to(pane_->window(), RECT{inside.left, y, inside.right, std::max<LONG>(y, inside.bottom)}, scroll);
}

void ControlsPanel::show_run_state(RunState state) {
    state_ = state;
    palette_ = palette_for(state_, palette_.high_contrast);
    const RunLook& look = run_look(state);
    set_window_text(enable_, look.button_text);
    set_window_text(status_, look.status_text);
    InvalidateRect(enable_, nullptr, TRUE);
    InvalidateRect(status_, nullptr, TRUE);
}

void ControlsPanel::show_problem(const std::string& text) {
    set_window_text(problem_, text);
    InvalidateRect(problem_, nullptr, TRUE);
}

void ControlsPanel::set_high_contrast(bool on) {
    palette_ = palette_for(state_, on);
    for (HWND control : {enable_, status_, problem_}) InvalidateRect(control, nullptr, TRUE);
}

bool ControlsPanel::text_color(HWND control, COLORREF& color) const {
    if (control == status_) {
        color = palette_.status_text;
        return true;
    }
    if (control == problem_) {
        color = palette_.problem_text;
        return true;
    }
    return false;
}

void ControlsPanel::draw_enable(const DRAWITEMSTRUCT& item, const Metrics& m) const {
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const UniqueBrush fill_brush(CreateSolidBrush(pressed ? palette_.enable_pressed_fill : palette_.enable_fill));
    const UniqueBrush frame_brush(CreateSolidBrush(palette_.enable_frame));
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, fill_brush.get());
    FrameRect(item.hDC, &r, frame_brush.get());

    const COLORREF text_color = pressed ? palette_.enable_pressed_text : palette_.enable_text;
    const std::wstring text = widen(run_look(state_).button_text);
    const HGDIOBJ previous = SelectObject(item.hDC, enable_font_);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, text_color);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, previous);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = inset(item.rcItem, m.px(4), m.px(4), m.px(4), m.px(4));
        SetTextColor(item.hDC, text_color);
        DrawFocusRect(item.hDC, &focus);
    }
}

}  // namespace mivora
