#pragma once

#include "frontend/commands.h"
#include "frontend/views.h"
#include "ui/win32/bindings.h"
#include "ui/win32/fonts.h"
#include "ui/win32/metrics.h"
#include "ui/win32/palette.h"
#include "ui/win32/settings_pane.h"

#include <memory>
#include <string>

namespace mivora {

// The "Controls" panel: the Enable button, the run status, the line of the latest problem and the
// scrolling settings area.
class ControlsPanel {
public:
    ControlsPanel(HWND parent, Router& router, Commands& commands);

    void set_fonts(const WindowFonts& fonts, const Metrics& m);
    SIZE natural_size(const Metrics& m) const;
    void place(const RECT& box, const Metrics& m, int scroll);

    void show_run_state(RunState state);
    // Shows `text` on the status line under the status, or clears it. The line's room is kept
    // whether it shows something or not, so nothing below it moves.
    void show_problem(const std::string& text);
    // Follows the system's theme: its own colours, or a high-contrast theme's.
    void set_high_contrast(bool on);
    const Palette& palette() const { return palette_; }

    // The colours of the panel's labels for WM_CTLCOLORSTATIC; false for other controls.
    bool text_color(HWND control, COLORREF& color) const;
    // Draws the Enable button (WM_DRAWITEM).
    void draw_enable(const DRAWITEMSTRUCT& item, const Metrics& m) const;

    HWND enable_button() const { return enable_; }
    SettingsPane& settings_pane() { return *pane_; }

private:
    int top_block_height(const Metrics& m) const;
    SIZE status_size() const;
    int problem_height(const Metrics& m) const;

    HWND parent_;
    HWND group_{}, enable_{}, status_{}, problem_{};
    HFONT enable_font_{};
    std::unique_ptr<SettingsPane> pane_;
    RunState state_ = RunState::stopped;
    Palette palette_ = palette_for(RunState::stopped, false);
};

}  // namespace mivora
