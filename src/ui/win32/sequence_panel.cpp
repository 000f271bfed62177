#include "ui/win32/sequence_panel.h"

#include "model/options.h"
#include "sequence/key_names.h"
#include "ui/common/layout.h"
#include "ui/common/texts.h"
#include "ui/common/track_share.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"
#include "ui/win32/wide.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace mivora {
namespace {

constexpr int inner_margin = 10;

struct RowButton {
    int id;
    std::string_view text;
    void (Commands::*command)();
};

constexpr std::array<RowButton, 5> row_buttons{{
    {ids::remove_action, texts::remove_button, &Commands::remove_action},
    {ids::clear_sequence, texts::clear_button, &Commands::clear_sequence},
    {ids::move_up, texts::move_up_button, &Commands::move_up},
    {ids::move_down, texts::move_down_button, &Commands::move_down},
    {ids::toggle_important, texts::toggle_important_button, &Commands::toggle_important},
}};

void on_click(Router& router, int id, Commands& commands, void (Commands::*command)()) {
    router.on_command(id, [&commands, command](int code) {
        if (code == BN_CLICKED) (commands.*command)();
    });
}

int list_line_height(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
}

}  // namespace

SequencePanel::SequencePanel(HWND parent, Router& router, Commands& commands) {
    group_ = make_group(parent, ids::sequence_group, texts::sequence_title);
    key_label_ = make_label(parent, texts::key_name_label);
    key_combo_ = make_combo(parent, ids::key_combo, common_keys, -1, true);
    set_window_text(key_combo_, texts::initial_key);
    name_for_screen_readers(key_combo_, InputField::key_name);
    key_hold_label_ = make_label(parent, texts::hold_label);
    key_hold_ = make_edit(parent, ids::key_hold, texts::initial_key_hold);
    name_for_screen_readers(key_hold_, InputField::key_hold);
    add_key_ = make_button(parent, ids::add_key, texts::add_key_button);
    on_click(router, ids::add_key, commands, &Commands::add_key);

    click_label_ = make_label(parent, texts::click_label);
    std::array<std::string_view, OptionNames<MouseButton>::table.size()> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i] = OptionNames<MouseButton>::table[i].name;
    click_combo_ = make_combo(parent, ids::click_combo, buttons, 0, false);
    name_for_screen_readers(click_combo_, InputField::click_type);
    click_hold_label_ = make_label(parent, texts::hold_label);
    click_hold_ = make_edit(parent, ids::click_hold, texts::initial_click_hold);
    name_for_screen_readers(click_hold_, InputField::click_hold);
    add_click_ = make_button(parent, ids::add_click, texts::add_click_button);
    on_click(router, ids::add_click, commands, &Commands::add_click);

    list_ = make_list(parent, ids::sequence_list);
    name_for_screen_readers(list_, InputField::sequence_list);
    for (std::size_t i = 0; i < row_buttons.size(); ++i) {
        buttons_[i] = make_button(parent, row_buttons[i].id, row_buttons[i].text);
        on_click(router, row_buttons[i].id, commands, row_buttons[i].command);
    }
}

void SequencePanel::set_fonts(const WindowFonts& fonts) {
    for (HWND control : {group_, key_label_, key_combo_, key_hold_label_, key_hold_, add_key_, click_label_,
                         click_combo_, click_hold_label_, click_hold_, add_click_})
        set_font(control, fonts.normal.get());
    for (HWND button : buttons_) set_font(button, fonts.normal.get());
    set_font(list_, fonts.list.get());
}

// Labels; the two drop-down boxes (14 and 12 characters, margins 5 and 5); "Hold (s):"; the hold
// entries (8 characters, margins 5 and 5); the Add buttons (10 characters, margin 5 before).
std::vector<int> SequencePanel::requested_columns(const Metrics& m) const {
    return {std::max(control_text_size(key_label_).cx, control_text_size(click_label_).cx),
            std::max(m.combo_width(14), m.combo_width(12)) + m.px(10), control_text_size(key_hold_label_).cx,
            m.edit_width(8) + m.px(10), m.button_width(10) + m.px(5)};
}

// The button row's columns: each button as wide as its text and padding, with a margin of 2 each
// side.
std::vector<int> SequencePanel::button_columns(const Metrics& m) const {
    std::vector<int> columns;
    for (HWND button : buttons_) columns.push_back(control_text_size(button).cx + m.px(12) + m.px(4));
    return columns;
}

int SequencePanel::list_natural_height(const Metrics& m) const {
    return height_in_lines(layout::list_lines, list_line_height(list_), m.px(4) + m.scrollbar);
}

SIZE SequencePanel::natural_size(const Metrics& m) const {
    const RECT inside = m.group_inside(rect_of(0, 0, 10000, 10000), m.px(inner_margin));
    const auto columns = requested_columns(m);
    const int row = std::max(m.field_height, m.button_height);
    const int height = row + m.px(8) + row + m.px(10) + list_natural_height(m) + m.px(10) + m.button_height;
    const auto buttons = button_columns(m);
    const int row_width = std::accumulate(buttons.begin(), buttons.end(), 0);
    return {std::max(std::accumulate(columns.begin(), columns.end(), 0), row_width) + 10000 - width_of(inside),
            height + 10000 - height_of(inside)};
}

void SequencePanel::place(const RECT& box, const Metrics& m, int scroll) {
    move_to(group_, box, scroll);
    const RECT inside = m.group_inside(box, m.px(inner_margin));
    const auto widths = fit_tracks(requested_columns(m), {{0, 0}, {1, 0}}, width_of(inside));
    std::vector<int> xs{inside.left};
    for (int w : widths) xs.push_back(xs.back() + w);
    const auto cell = [&](int column, int top, int height) {
        return RECT{xs[column], top, xs[column + 1], top + height};
    };

    const int row = std::max(m.field_height, m.button_height);
    const auto input_row = [&](int top, HWND label, HWND combo, HWND hold_label, HWND hold, HWND add) {
        move_to(label, placed(cell(0, top, row), control_text_size(label), Place::left), scroll);
        const int field = combo_field_height(combo);
        const RECT combo_room = placed(cell(1, top, row), {0, field}, Place::full_width, {m.px(5), m.px(5)});
        move_combo(combo, combo_room, m.px(240), scroll);
        move_to(hold_label, placed(cell(2, top, row), control_text_size(hold_label), Place::left), scroll);
        move_to(hold, placed(cell(3, top, row), {m.edit_width(8), m.field_height}, Place::centred, {m.px(5), m.px(5)}),
                scroll);
        move_to(add, placed(cell(4, top, row), {m.button_width(10), m.button_height}, Place::centred, {m.px(5), 0}),
                scroll);
    };
    input_row(inside.top, key_label_, key_combo_, key_hold_label_, key_hold_, add_key_);
    const int row1 = inside.top + row + m.px(8);
    input_row(row1, click_label_, click_combo_, click_hold_label_, click_hold_, add_click_);

    const int buttons_top = inside.bottom - m.button_height;
    const int list_top = row1 + row + m.px(10);
    move_to(list_, RECT{inside.left, list_top, inside.right, std::max(list_top, buttons_top - m.px(10))}, scroll);

    // Each button its natural width, and an equal share of what is left over.
    const auto requested = button_columns(m);
    std::vector<Track> tracks;
    for (int width : requested) tracks.push_back({1, width});
    const auto parts = fit_tracks(requested, tracks, width_of(inside));
    int x = inside.left;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        move_to(buttons_[i], rect_of(x + m.px(2), buttons_top, parts[i] - m.px(4), m.button_height), scroll);
        x += parts[i];
    }
}

}  // namespace mivora
