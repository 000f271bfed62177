#pragma once

#include <string>
#include <string_view>

namespace mivora::texts {

// Every text of the main window and its About dialog, the same in each front end. UTF-8.

std::string window_title();  // "Mivora v1.0.0", also the heading
std::string about_title();   // "Mivora v1.0.0 — End User License Agreement"
// The agreement as the About dialog shows it: line ends as "\n", no blank lines before or after.
std::string eula_display_text();

inline constexpr std::string_view help_menu = "Help";
inline constexpr std::string_view about_entry = "About Mivora";
inline constexpr std::string_view close_button = "Close";

inline constexpr std::string_view sequence_title = "Action Sequence";
inline constexpr std::string_view key_name_label = "Key name:";
inline constexpr std::string_view hold_label = "Hold (s):";
inline constexpr std::string_view add_key_button = "Add Key";
inline constexpr std::string_view click_label = "Click:";
inline constexpr std::string_view add_click_button = "Add Click";
inline constexpr std::string_view initial_key = "space";
inline constexpr std::string_view initial_key_hold = "0.1";
inline constexpr std::string_view initial_click_hold = "0.05";
// The button row under the list, left to right.
inline constexpr std::string_view remove_button = "Remove";
inline constexpr std::string_view clear_button = "Clear";
inline constexpr std::string_view move_up_button = "Move Up";
inline constexpr std::string_view move_down_button = "Move Down";
inline constexpr std::string_view toggle_important_button = "Toggle Important";

inline constexpr std::string_view controls_title = "Controls";
inline constexpr std::string_view base_delay_label = "Base delay between actions (s):";
inline constexpr std::string_view repeat_check = "Repeat sequence";
inline constexpr std::string_view pattern_label = "Mouse movement pattern:";
inline constexpr std::string_view emulate_mouse_check = "Emulate mouse while enabled";
inline constexpr std::string_view speed_label = "Mouse speed:";
inline constexpr std::string_view radius_label = "Mouse radius:";

inline constexpr std::string_view humanization_title = "Humanization";
inline constexpr std::string_view humanize_check = "Enable human-like behavior";
inline constexpr std::string_view delays_title = "Inter-Action Delays";
inline constexpr std::string_view distribution_label = "Distribution:";
inline constexpr std::string_view delay_mean_label = "Mean (s):";
inline constexpr std::string_view delay_std_label = "Std dev (s):";
inline constexpr std::string_view timing_title = "Press / Thinking Timing";
inline constexpr std::string_view dwell_label = "Dwell variation (%):";
inline constexpr std::string_view think_mean_label = "Think pause mean (s):";
inline constexpr std::string_view think_std_label = "Think pause std (s):";
inline constexpr std::string_view pauses_title = "Pauses & Breaks";
inline constexpr std::string_view longtail_chance_label = "Long-tail chance (%):";
inline constexpr std::string_view longtail_range_label = "Long-tail range (s):";
inline constexpr std::string_view break_chance_label = "Break chance/cycle (%):";
inline constexpr std::string_view break_range_label = "Break range (s):";
inline constexpr std::string_view range_separator = " - ";

inline constexpr std::string_view tip_line =
    "Tip: Press F12 at any time to enable/disable. Mark an action as Important to add a thinking pause before it. "
    "Do not use where automation is forbidden.";

}  // namespace mivora::texts
