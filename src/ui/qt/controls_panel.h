#pragma once

#include "frontend/views.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace mivora {

class Commands;
class SettingsScrollArea;

// The "Controls" panel: the run controls and the scrolling settings area.
struct ControlsPanel {
    QGroupBox* frame;
    QPushButton* enable_btn;
    QLabel* status_label;
    QLabel* problem_label;       // the status line: the latest problem, empty while there is none
    SettingsScrollArea* canvas;  // ctrl_scroll_canvas, holding the settings area
};

// Builds the panel in the stopped look, the Enable button running toggle_enable of `commands` and every
// setting widget bound to commands.settings().
ControlsPanel build_controls_panel(Commands& commands, QWidget* parent);

// Shows `state` in its look (texts and colours) on the Enable button and the status label.
void apply_run_state(QPushButton* enable_btn, QLabel* status_label, RunState state);

}  // namespace mivora
