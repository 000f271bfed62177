#pragma once

#include "frontend/views.h"
#include "ui/common/colors.h"

#include <string_view>

namespace mivora {

// How the Enable button and the status label show a run state, the same in each window: the status
// in red or green, the button green to enable and red to disable, its text white. The colours are
// the values Qt gives the names "red", "green", "#4CAF50", "#f44336" and "white".
struct RunLook {
    std::string_view status_text;
    Rgb status_color;
    std::string_view button_text;
    Rgb button_background;
    Rgb button_text_color;
};

inline constexpr RunLook stopped_look{"STOPPED", Rgb{255, 0, 0}, "Enable (F12)", Rgb{0x4C, 0xAF, 0x50},
                                      Rgb{255, 255, 255}};
inline constexpr RunLook running_look{"RUNNING", Rgb{0, 128, 0}, "Disable (F12)", Rgb{0xF4, 0x43, 0x36},
                                      Rgb{255, 255, 255}};

constexpr const RunLook& run_look(RunState state) {
    return state == RunState::running ? running_look : stopped_look;
}

// The status texts of every state: a label measured for each of them never changes size.
inline constexpr std::string_view run_status_texts[] = {stopped_look.status_text, running_look.status_text};

}  // namespace mivora
