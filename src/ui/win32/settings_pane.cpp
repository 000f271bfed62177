#include "ui/win32/settings_pane.h"

#include "model/options.h"
#include "ui/common/texts.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace mivora {
namespace {

template <class Option>
std::array<std::string_view, OptionNames<Option>::table.size()> names_of() {
    std::array<std::string_view, OptionNames<Option>::table.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = OptionNames<Option>::table[i].name;
    return names;
}

}  // namespace

SettingsPane::SettingsPane(HWND parent, Settings& s) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ids::settings_pane_class;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    pane_ = CreateWindowExW(WS_EX_CONTROLPARENT, ids::settings_pane_class, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0,
                            0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::settings_pane)),
                            wc.hInstance, this);
    if (!pane_) throw std::runtime_error("cannot create the settings area");

    delay_label_ = make_label(pane_, texts::base_delay_label);
    delay_ = make_edit(pane_, ids::cycle_delay, "");
    name_for_screen_readers(delay_, InputField::cycle_delay);
    bind_entry(router_, delay_, s.cycle_delay);
    repeat_ = make_check(pane_, ids::repeat, texts::repeat_check, false);
    bind_check(router_, repeat_, s.repeat);
    pattern_label_ = make_label(pane_, texts::pattern_label);
    const auto patterns = names_of<MousePattern>();
    pattern_ = make_combo(pane_, ids::mouse_pattern, patterns,
                          static_cast<int>(option_index(s.mouse_pattern.get())), false);
    bind_choice(router_, pattern_, s.mouse_pattern);
    name_for_screen_readers(pattern_, InputField::mouse_pattern);
    emulate_ = make_check(pane_, ids::mouse_enabled, texts::emulate_mouse_check, false);
    bind_check(router_, emulate_, s.mouse_enabled);
    speed_label_ = make_label(pane_, texts::speed_label);
    speed_ = make_trackbar(pane_, ids::mouse_speed, layout::speed_range.minimum, layout::speed_range.maximum,
                           s.mouse_speed.get());
    name_for_screen_readers(speed_, InputField::mouse_speed);
    speed_value_ = make_label(pane_, "", ids::mouse_speed_value, SS_RIGHT);
    bind_trackbar(router_, speed_, speed_value_, s.mouse_speed);
    radius_label_ = make_label(pane_, texts::radius_label);
    radius_ = make_trackbar(pane_, ids::mouse_radius, layout::radius_range.minimum, layout::radius_range.maximum,
                            s.mouse_radius.get());
    name_for_screen_readers(radius_, InputField::mouse_radius);
    radius_value_ = make_label(pane_, "", ids::mouse_radius_value, SS_RIGHT);
    bind_trackbar(router_, radius_, radius_value_, s.mouse_radius);
}

void SettingsPane::set_fonts(const WindowFonts& fonts, const Metrics& m) {
    m_ = m;
    for (HWND control : {delay_label_, delay_, repeat_, pattern_, emulate_, speed_label_, speed_, speed_value_,
                         radius_label_, radius_, radius_value_})
        set_font(control, fonts.normal.get());
    set_font(pattern_label_, fonts.bold9.get());
    layout();
}

int SettingsPane::visible_height() const {
    RECT client{};
    GetClientRect(pane_, &client);
    return height_of(client);
}

int SettingsPane::unit() const {
    return std::max(1, visible_height() / 10);
}

void SettingsPane::scroll_units(int steps) {
    scroll_to(position_ + steps * unit());
}

void SettingsPane::scroll_to(int position) {
    position_ = std::clamp(position, 0, std::max(0, content_height_ - visible_height()));
    layout();
}

void SettingsPane::reveal(HWND control) {
    if (!control || GetParent(control) != pane_) return;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&r), 2);
    if (r.top < 0) {
        scroll_to(position_ + r.top);
    } else if (r.bottom > visible_height()) {
        scroll_to(position_ + r.bottom - visible_height());
    }
}

// The column from the top, every child placed at its natural height, shifted by the scroll position.
void SettingsPane::layout() {
    if (!radius_value_) return;  // still being made
    const Metrics& m = m_;
    const int width = m.px(layout::settings_width);
    int y = 0;
    const auto next = [&](HWND control, SIZE natural, Place place, int gap_after) {
        move_to(control, placed(rect_of(0, y, width, natural.cy), natural, place), position_);
        y += natural.cy + m.px(gap_after);
    };
    next(delay_label_, control_text_size(delay_label_), Place::left, 0);
    next(delay_, {m.edit_width(12), m.field_height}, Place::left, 10);
    next(repeat_, check_size(repeat_, m), Place::left, 16);
    next(pattern_label_, control_text_size(pattern_label_), Place::left, 0);
    const int field = combo_field_height(pattern_);
    move_combo(pattern_, rect_of(0, y, m.combo_width(18), field), m.px(120), position_);
    y += field + m.px(10);
    next(emulate_, check_size(emulate_, m), Place::left, 14);

    const int value_width =
        text_size(pane_, reinterpret_cast<HFONT>(SendMessageW(speed_value_, WM_GETFONT, 0, 0)), L"300").cx + m.px(6);
    const int bar_height = m.px(30);
    const auto slider = [&](HWND label, HWND bar, HWND value, int gap_after) {
        next(label, control_text_size(label), Place::left, 0);
        move_to(bar, rect_of(0, y, width - value_width, bar_height), position_);
        move_to(value, rect_of(width - value_width, y + (bar_height - m.line) / 2, value_width, m.line), position_);
        y += bar_height + m.px(gap_after);
    };
    slider(speed_label_, speed_, speed_value_, 10);
    slider(radius_label_, radius_, radius_value_, 0);
    content_height_ = y;

    // The bar is always there, as in the Qt window; it is disabled while everything fits.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = content_height_ - 1;
    info.nPage = static_cast<UINT>(std::max(0, visible_height()));
    info.nPos = position_;
    SetScrollInfo(pane_, SB_VERT, &info, TRUE);
}

LRESULT SettingsPane::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SIZE:
            scroll_to(position_);  // keeps the position within the new range, and lays out
            return 0;
        case WM_VSCROLL:
            if (const auto to =
                    vertical_scroll_target(pane_, wparam, position_, unit(), visible_height(), content_height_)) {
                scroll_to(*to);
            }
            return 0;
        case WM_MOUSEWHEEL:
            return 0;  // the application-wide wheel rule has scrolled already
        case WM_COMMAND:
            if (router_.command(wparam)) return 0;
            break;
        case WM_HSCROLL:
            if (router_.scroll(lparam)) return 0;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // The main window knows the colours of the window.
            return SendMessageW(GetParent(pane_), message, wparam, lparam);
        default:
            break;
    }
    return DefWindowProcW(pane_, message, wparam, lparam);
}

LRESULT CALLBACK SettingsPane::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<SettingsPane*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->pane_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SettingsPane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || message == WM_NCDESTROY) {
        if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

}  // namespace mivora
