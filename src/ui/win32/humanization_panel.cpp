#include "ui/win32/humanization_panel.h"

#include "model/options.h"
#include "ui/common/humanization_rows.h"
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

// The control id of each input of the panel.
struct FieldId {
    InputField input;
    int id;
};
constexpr FieldId field_ids[] = {
    {InputField::distribution, ids::human_distribution},
    {InputField::delay_mean, ids::human_delay_mean},
    {InputField::delay_std, ids::human_delay_std},
    {InputField::dwell_variation, ids::dwell_variation},
    {InputField::think_mean, ids::thinking_mean},
    {InputField::think_std, ids::thinking_std},
    {InputField::longtail_chance, ids::longtail_prob},
    {InputField::longtail_from, ids::longtail_min},
    {InputField::longtail_to, ids::longtail_max},
    {InputField::break_chance, ids::break_prob},
    {InputField::break_from, ids::break_min},
    {InputField::break_to, ids::break_max},
};

constexpr int control_id(InputField input) {
    for (const FieldId& entry : field_ids)
        if (entry.input == input) return entry.id;
    return -1;
}

// Every input of the panel has an id of its own.
constexpr bool every_field_has_an_id() {
    for (const humanization::Group& group : humanization::groups)
        for (const humanization::Row& row : group.rows)
            if (control_id(row.value.input) < 0 ||
                (row.kind == humanization::RowKind::range && control_id(row.upper.input) < 0))
                return false;
    return true;
}
static_assert(every_field_has_an_id());

}  // namespace

HumanizationPanel::HumanizationPanel(HWND parent, Router& router, Settings& s) {
    box_ = make_group(parent, ids::humanization_group, texts::humanization_title);
    humanize_ = make_check(parent, ids::humanize, texts::humanize_check, false);
    bind_check(router, humanize_, s.humanize);

    // Each label is made right before its control, and the control is named as the label reads,
    // a range's two ends told apart.
    const auto edit = [&](const humanization::Field& field) {
        HWND control = make_edit(parent, control_id(field.input), "");
        name_for_screen_readers(control, field.input);
        bind_entry(router, control, s.*field.number);
        return control;
    };
    std::array<std::string_view, OptionNames<Distribution>::table.size()> distributions{};
    for (std::size_t i = 0; i < distributions.size(); ++i) distributions[i] = OptionNames<Distribution>::table[i].name;

    for (std::size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        group.box = make_group(parent, -1, humanization::groups[g].title);
        for (const humanization::Row& row : humanization::groups[g].rows) {
            HWND label = make_label(parent, row.label);
            switch (row.kind) {
                case humanization::RowKind::choice: {
                    DistributionSetting& setting = s.*row.value.choice;
                    HWND choice = make_combo(parent, control_id(row.value.input), distributions,
                                             static_cast<int>(option_index(setting.get())), false);
                    name_for_screen_readers(choice, row.value.input);
                    bind_choice(router, choice, setting);
                    group.rows.push_back({Kind::choice, label, choice});
                    break;
                }
                case humanization::RowKind::entry:
                    group.rows.push_back({Kind::entry, label, edit(row.value)});
                    break;
                case humanization::RowKind::range: {
                    HWND lower = edit(row.value);
                    HWND separator = make_label(parent, texts::range_separator);
                    HWND upper = edit(row.upper);
                    group.rows.push_back({Kind::range, label, lower, separator, upper});
                    break;
                }
            }
        }
    }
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
