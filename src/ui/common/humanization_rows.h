#pragma once

#include "model/settings.h"
#include "ui/common/layout.h"
#include "ui/common/spoken_names.h"
#include "ui/common/texts.h"

#include <array>
#include <span>
#include <string_view>

namespace mivora::humanization {

// The rows of the Humanization panel's groups, the same in each window: each window makes its
// controls by walking these, group by group and row by row, so the order here is the order of the
// controls on the screen and of the keyboard focus.

enum class RowKind {
    choice,  // a drop-down box of the delay distributions
    entry,   // one number
    range,   // two numbers, "from - to"
};

// One input of a row: the setting it edits (a number, or for the choice the distribution), the name
// a screen reader says for it, and the name it is found by in the window's tree of widgets.
struct Field {
    NumberSetting Settings::*number = nullptr;
    DistributionSetting Settings::*choice = nullptr;
    InputField input{};
    std::string_view name;
};

struct Row {
    RowKind kind;
    std::string_view label;
    Field value;               // the choice, the entry, or a range's lower end
    Field upper{};             // a range's upper end
    std::string_view frame{};  // the name of the widget holding a range's two ends
};

namespace detail {

inline constexpr Row delay_rows[] = {
    {RowKind::choice,
     texts::distribution_label,
     {nullptr, &Settings::human_dist, InputField::distribution, "human_dist"}},
    {RowKind::entry,
     texts::delay_mean_label,
     {&Settings::human_delay_mean, nullptr, InputField::delay_mean, "human_delay_mean"}},
    {RowKind::entry,
     texts::delay_std_label,
     {&Settings::human_delay_std, nullptr, InputField::delay_std, "human_delay_std"}},
};

inline constexpr Row timing_rows[] = {
    {RowKind::entry,
     texts::dwell_label,
     {&Settings::dwell_variation, nullptr, InputField::dwell_variation, "dwell_variation"}},
    {RowKind::entry,
     texts::think_mean_label,
     {&Settings::thinking_mean, nullptr, InputField::think_mean, "thinking_mean"}},
    {RowKind::entry, texts::think_std_label, {&Settings::thinking_std, nullptr, InputField::think_std, "thinking_std"}},
};

inline constexpr Row pause_rows[] = {
    {RowKind::entry,
     texts::longtail_chance_label,
     {&Settings::longtail_prob, nullptr, InputField::longtail_chance, "longtail_prob"}},
    {RowKind::range,
     texts::longtail_range_label,
     {&Settings::longtail_min, nullptr, InputField::longtail_from, "longtail_min"},
     {&Settings::longtail_max, nullptr, InputField::longtail_to, "longtail_max"},
     "range_frame"},
    {RowKind::entry,
     texts::break_chance_label,
     {&Settings::break_prob, nullptr, InputField::break_chance, "break_prob"}},
    {RowKind::range,
     texts::break_range_label,
     {&Settings::break_min, nullptr, InputField::break_from, "break_min"},
     {&Settings::break_max, nullptr, InputField::break_to, "break_max"},
     "break_frame"},
};

}  // namespace detail

struct Group {
    std::string_view title;
    std::span<const Row> rows;
};

// The groups, left to right.
inline constexpr std::array<Group, layout::humanization_groups> groups{{
    {texts::delays_title, detail::delay_rows},
    {texts::timing_title, detail::timing_rows},
    {texts::pauses_title, detail::pause_rows},
}};

}  // namespace mivora::humanization
