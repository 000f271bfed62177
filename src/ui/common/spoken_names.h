#pragma once

#include "ui/common/texts.h"

#include <string_view>

namespace mivora {

// The inputs a screen reader must name from outside the input itself. Buttons and check boxes are
// named by their own text and are not here.
enum class InputField {
    key_name,
    key_hold,
    click_type,
    click_hold,
    sequence_list,
    cycle_delay,
    mouse_pattern,
    mouse_speed,
    mouse_radius,
    distribution,
    delay_mean,
    delay_std,
    dwell_variation,
    think_mean,
    think_std,
    longtail_chance,
    longtail_from,
    longtail_to,
    break_chance,
    break_from,
    break_to,
};

struct SpokenName {
    InputField input;
    std::string_view name;
};

// What a screen reader says for each input, the same in each window. Mostly the label beside it;
// where two inputs share a label ("Hold (s):", a range's two ends) the name tells them apart, and the
// list, which has no label, is named after its panel.
inline constexpr SpokenName spoken_names[] = {
    {InputField::key_name, texts::key_name_label},
    {InputField::key_hold, "Key hold (s):"},
    {InputField::click_type, texts::click_label},
    {InputField::click_hold, "Click hold (s):"},
    {InputField::sequence_list, texts::sequence_title},
    {InputField::cycle_delay, texts::base_delay_label},
    {InputField::mouse_pattern, texts::pattern_label},
    {InputField::mouse_speed, texts::speed_label},
    {InputField::mouse_radius, texts::radius_label},
    {InputField::distribution, texts::distribution_label},
    {InputField::delay_mean, texts::delay_mean_label},
    {InputField::delay_std, texts::delay_std_label},
    {InputField::dwell_variation, texts::dwell_label},
    {InputField::think_mean, texts::think_mean_label},
    {InputField::think_std, texts::think_std_label},
    {InputField::longtail_chance, texts::longtail_chance_label},
    {InputField::longtail_from, "Long-tail range (s): from"},
    {InputField::longtail_to, "Long-tail range (s): to"},
    {InputField::break_chance, texts::break_chance_label},
    {InputField::break_from, "Break range (s): from"},
    {InputField::break_to, "Break range (s): to"},
};

constexpr std::string_view spoken_name(InputField input) {
    for (const SpokenName& entry : spoken_names)
        if (entry.input == input) return entry.name;
    return {};
}

}  // namespace mivora
