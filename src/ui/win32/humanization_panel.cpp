#include "ui/win32/humanization_panel.h"

#include "model/options.h"
#include "ui/common/layout.h"
#include "ui/common/texts.h"
#include "ui/common/track_share.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"

#include <algorithm>

namespace mivora {
namespace {

constexpr int inner_margin = 12;
constexpr int group_margin = 8;
constexpr int row_gap = 6;

}  // namespace

HumanizationPanel::HumanizationPanel(HWND parent, Router& router, Settings& s) {
    box_ = make_group(parent, ids::humanization_group, texts::humanization_title);
    humanize_ = make_check(parent, ids::humanize, texts::humanize_check, false);
    bind_check(router, humanize_, s.humanize);

    // Each label is made right before its control, and the control is named as the label reads,
    // a range's two ends told apart.
    const auto entry = [&](Group& group, std::string_view label, int id, InputField input, NumberSetting& setting) {
        HWND name = make_label(parent, label);
        HWND edit = make_edit(parent, id, "");
        name_for_screen_readers(edit, input);
        bind_entry(router, edit, setting);
        group.rows.push_back({Kind::entry, name, edit});
    };
    const auto range = [&](Group& group, std::string_view label, int low_id, InputField low_input, NumberSetting& low,
                           int high_id, InputField high_input, NumberSetting& high) {
        HWND name = make_label(parent, label);
        HWND lower = make_edit(parent, low_id, "");
        name_for_screen_readers(lower, low_input);
        bind_entry(router, lower, low);
        HWND separator = make_label(parent, texts::range_separator);
        HWND upper = make_edit(parent, high_id, "");
        name_for_screen_readers(upper, high_input);
        bind_entry(router, upper, high);
        group.rows.push_back({Kind::range, name, lower, separator, upper});
    };

    Group& delays = groups_[0];
    delays.box = make_group(parent, -1, texts::delays_title);
    HWND distribution_label = make_label(parent, texts::distribution_label);
    std::array<std::string_view, OptionNames<Distribution>::table.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = OptionNames<Distribution>::table[i].name;
    HWND distribution = make_combo(parent, ids::human_distribution, names,
                                   static_cast<int>(option_index(s.human_dist.get())), false);
    name_for_screen_readers(distribution, InputField::distribution);
    bind_choice(router, distribution, s.human_dist);
    delays.rows.push_back({Kind::choice, distribution_label, distribution});
    entry(delays, texts::delay_mean_label, ids::human_delay_mean, InputField::delay_mean, s.human_delay_mean);
    entry(delays, texts::delay_std_label, ids::human_delay_std, InputField::delay_std, s.human_delay_std);

    Group& timing = groups_[1];
    timing.box = make_group(parent, -1, texts::timing_title);
    entry(timing, texts::dwell_label, ids::dwell_variation, InputField::dwell_variation, s.dwell_variation);
    entry(timing, texts::think_mean_label, ids::thinking_mean, InputField::think_mean, s.thinking_mean);
    entry(timing, texts::think_std_label, ids::thinking_std, InputField::think_std, s.thinking_std);

    Group& pauses = groups_[2];
    pauses.box = make_group(parent, -1, texts::pauses_title);
    entry(pauses, texts::longtail_chance_label, ids::longtail_prob, InputField::longtail_chance, s.longtail_prob);
    range(pauses, texts::longtail_range_label, ids::longtail_min, InputField::longtail_from, s.longtail_min,
          ids::longtail_max, InputField::longtail_to, s.longtail_max);
    entry(pauses, texts::break_chance_label, ids::break_prob, InputField::break_chance, s.break_prob);
    range(pauses, texts::break_range_label, ids::break_min, InputField::break_from, s.break_min, ids::break_max,
          InputField::break_to, s.break_max);
}

void HumanizationPanel::set_fonts(const WindowFonts& fonts) {
    set_font(box_, fonts.normal.get());
    set_font(humanize_, fonts.bold10.get());
    for (const Group& group : groups_) {
        set_font(group.box, fonts.normal.get());
        for (const Row& row : group.rows)
            for (HWND control : {row.label, row.value, row.separator, row.upper})
                if (control) set_font(control, fonts.normal.get());
    }
}

void HumanizationPanel::lower_groups() {
    for (const Group& group : groups_)
        SetWindowPos(group.box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

SIZE HumanizationPanel::value_size(const Row& row, const Metrics& m) const {
    switch (row.kind) {
        case Kind::choice:
            return {m.combo_width(layout::humanization_choice_chars) + m.px(10), m.field_height};
        case Kind::entry:
            return {m.edit_width(layout::humanization_entry_chars) + m.px(10), m.field_height};
        case Kind::range:
            return {2 * m.edit_width(layout::humanization_range_chars) + control_text_size(row.separator).cx,
                    m.field_height};
    }
    return {};
}

int HumanizationPanel::label_column(const Group& group) const {
    int width = 0;
    for (const Row& row : group.rows) width = std::max<int>(width, control_text_size(row.label).cx);
    return width;
}

int HumanizationPanel::group_height(const Group& group, const Metrics& m) const {
    const int rows = static_cast<int>(group.rows.size());
    const RECT inside = m.group_inside(rect_of(0, 0, 1000, 1000), m.px(group_margin));
    return rows * m.field_height + (rows - 1) * m.px(row_gap) + 1000 - height_of(inside);
}

// A group's column: its labels, its widest value, its frame and a margin of 5 each side.
int HumanizationPanel::group_width(const Group& group, const Metrics& m) const {
    int value = 0;
    for (const Row& row : group.rows) value = std::max<int>(value, value_size(row, m).cx);
    const RECT inside = m.group_inside(rect_of(0, 0, 1000, 1000), m.px(group_margin));
    return label_column(group) + value + 1000 - width_of(inside) + m.px(10);
}

SIZE HumanizationPanel::natural_size(const Metrics& m) const {
    int width = 0;
    int height = 0;
    for (const Group& group : groups_) {
        width += group_width(group, m);
        height = std::max(height, group_height(group, m));
    }
    const RECT inside = m.group_inside(rect_of(0, 0, 1000, 1000), m.px(inner_margin));
    return {width + 1000 - width_of(inside),
            check_size(humanize_, m).cy + m.px(10) + height + 1000 - height_of(inside)};
}

void HumanizationPanel::place(const RECT& box, const Metrics& m, int scroll) {
    move_to(box_, box, scroll);
    const RECT inside = m.group_inside(box, m.px(inner_margin));
    const SIZE check = check_size(humanize_, m);
    move_to(humanize_, rect_of(inside.left, inside.top, check.cx, check.cy), scroll);
    const int groups_top = inside.top + check.cy + m.px(10);
    // Each group as wide as its content, and an equal share of what is left over.
    std::vector<int> requested;
    std::vector<Track> tracks;
    for (const Group& group : groups_) {
        requested.push_back(group_width(group, m));
        tracks.push_back({1, requested.back()});
    }
    const auto widths = fit_tracks(requested, tracks, width_of(inside));
    int x = inside.left;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const RECT group_box{x + m.px(5), groups_top, x + widths[g] - m.px(5), inside.bottom};
        x += widths[g];
        move_to(group.box, group_box, scroll);
        const RECT cells = m.group_inside(group_box, m.px(group_margin));
        const int labels = label_column(group);
        int y = cells.top;
        for (const Row& row : group.rows) {
            const RECT label_cell{cells.left, y, cells.left + labels, y + m.field_height};
            move_to(row.label, placed(label_cell, control_text_size(row.label), Place::left), scroll);
            const RECT value_cell{cells.left + labels, y, cells.right, y + m.field_height};
            switch (row.kind) {
                case Kind::choice:
                    move_combo(row.value,
                               placed(value_cell, {0, m.field_height}, Place::full_width, {m.px(5), m.px(5)}),
                               m.px(120), scroll);
                    break;
                case Kind::entry:
                    move_to(row.value,
                            placed(value_cell, {m.edit_width(layout::humanization_entry_chars), m.field_height}, Place::left, {m.px(5), m.px(5)}),
                            scroll);
                    break;
                case Kind::range: {
                    const int entry = m.edit_width(layout::humanization_range_chars);
                    const SIZE dash = control_text_size(row.separator);
                    move_to(row.value, rect_of(value_cell.left, y, entry, m.field_height), scroll);
                    move_to(row.separator,
                            rect_of(value_cell.left + entry, y + (m.field_height - dash.cy) / 2, dash.cx, dash.cy),
                            scroll);
                    move_to(row.upper, rect_of(value_cell.left + entry + dash.cx, y, entry, m.field_height), scroll);
                    break;
                }
            }
            y += m.field_height + m.px(row_gap);
        }
    }
}

}  // namespace mivora
