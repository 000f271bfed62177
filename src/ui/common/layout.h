#pragma once

#include "ui/common/window_size.h"

#include <string_view>

namespace mivora::layout {

// The window's layout numbers, the same in each window. Lengths are in pixels at 96 DPI; each window
// scales them for its screen.

// The two columns of panels: "Action Sequence" and "Controls" share the spare width 3:1 and never
// go below these widths (nor, for Controls, below what its content needs).
inline constexpr int sequence_weight = 3;
inline constexpr int controls_weight = 1;
inline constexpr int sequence_least_width = 520;

// The settings area of the Controls panel: a column this wide, scrolling vertically.
inline constexpr int settings_width = 280;

// The sequence list asks for this many rows.
inline constexpr int list_lines = 16;

// The tip under the panels wraps at this width.
inline constexpr int tip_wrap_width = 900;

// The status line under the run status: this many lines of the window's font are kept for it
// whether it shows a problem or not, so that nothing under it moves when one comes or goes. A longer
// problem is cut at the last whole line; standard output and standard error have it whole.
inline constexpr int status_line_lines = 2;

// The About dialog opens at the first size and never shrinks below the second.
inline constexpr WindowSize about_initial_size{650, 520};
inline constexpr WindowSize about_minimum_size{520, 360};

// The mouse trackbars: their ranges, and the length Qt's slider asks for.
struct SliderRange {
    int minimum;
    int maximum;
};
inline constexpr SliderRange speed_range{1, 100};
inline constexpr SliderRange radius_range{10, 300};
inline constexpr int slider_length = 180;

// The fonts of the window by role. Where the family is not installed the toolkit picks a face of
// the same kind.
struct FontRole {
    std::string_view family;
    int points;
    bool bold = false;
    bool underline = false;
};
inline constexpr FontRole heading_font{"Segoe UI", 16, true};
inline constexpr FontRole enable_font{"Segoe UI", 13, true};
inline constexpr FontRole status_font{"Segoe UI", 11, true};
inline constexpr FontRole pattern_label_font{"Segoe UI", 9, true};
inline constexpr FontRole humanize_check_font{"Segoe UI", 10, true};
inline constexpr FontRole agreement_font{"Segoe UI", 10};
inline constexpr FontRole list_font{"Consolas", 10};
inline constexpr FontRole notice_font{"Segoe UI", 8};
inline constexpr FontRole link_font{"Segoe UI", 8, false, true};

// The Humanization panel's groups, left to right, each as wide as its content plus an equal share
// of the spare width; entries are this many characters wide, a range's two entries each the second.
inline constexpr int humanization_groups = 3;
inline constexpr int humanization_entry_chars = 8;
inline constexpr int humanization_range_chars = 6;
inline constexpr int humanization_choice_chars = 14;

}  // namespace mivora::layout
