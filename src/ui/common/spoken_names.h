#pragma once

#include "ui/common/texts.h"

#include <string_view>

namespace mivora {

// The inputs a screen reader must name from outside the input itself. Buttons and check boxes are
// named by their own text and are not here.
enum class Input {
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
    Input input;
    std::string_view name;
};

// What a screen reader says for each input, the same in each window. Mostly the label beside it;
// where two inputs share a label ("Hold (s):", a range's two ends) the name tells them apart, and the
// list, which has no label, is named after its panel.
inline constexpr SpokenName spoken_names[] = {
    {Input::key_name, texts::key_name_label},
    {Input::key_hold, "Key hold (s):"},
    {Input::click_type, texts::click_label},
    {Input::click_hold, "Click hold (s):"},
    {Input::sequence_list, texts::sequence_title},
    {Input::cycle_delay, texts::base_delay_label},
    {Input::mouse_pattern, texts::pattern_label},
    {Input::mouse_speed, texts::speed_label},
    {Input::mouse_radius, texts::radius_label},
    {Input::distribution, texts::distribution_label},
    {Input::delay_mean, texts::delay_mean_label},
    {Input::delay_std, texts::delay_std_label},
    {Input::dwell_variation, texts::dwell_label},
    {Input::think_mean, texts::think_mean_label},
    {Input::think_std, texts::think_std_label},
    {Input::longtail_chance, texts::longtail_chance_label},
    {Input::longtail_from, "Long-tail range (s): from"},
    {Input::longtail_to, "Long-tail range (s): to"},
    {Input::break_chance, texts::break_chance_label},
    {Input::break_from, "Break range (s): from"},
    {Input::break_to, "Break range (s): to"},
};

constexpr std::string_view spoken_name(Input input) {
    for (const SpokenName& entry : spoken_names)
        if (entry.input == input) return entry.name;
    return {};
}

}  // namespace mivora
