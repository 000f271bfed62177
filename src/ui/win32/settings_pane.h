#pragma once

#include "model/settings.h"
#include "ui/common/layout.h"
#include "ui/win32/bindings.h"
#include "ui/win32/fonts.h"
#include "ui/win32/metrics.h"

#include <windows.h>

namespace mivora {

// The vertically scrolling settings area of the "Controls" panel: the base delay, Repeat, the mouse
// pattern, mouse emulation and the speed and radius trackbars, in a column of fixed width (280 at 96
// DPI) at the pane's top-left. It scrolls in units of a tenth of its visible height, by its scroll
// bar and by the application-wide wheel rule only: it has no wheel handling of its own, so that one
// notch scrolls it by exactly one unit wherever the pointer is.
class SettingsPane {
public:
    SettingsPane(HWND parent, Settings& settings);
    SettingsPane(const SettingsPane&) = delete;
    SettingsPane& operator=(const SettingsPane&) = delete;

    HWND window() const { return pane_; }
    void set_fonts(const WindowFonts& fonts, const Metrics& m);
    int natural_width() const { return m_.px(layout::settings_width) + m_.scrollbar; }

    // Scrolls by `steps` units, towards the bottom for a positive count; stops at either end.
    void scroll_units(int steps);
    int unit() const;
    int position() const { return position_; }
    // Scrolls `control`, when it is one of the area's, into view (the keyboard moved to it).
    void reveal(HWND control);

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void layout();
    void scroll_to(int position);
    int visible_height() const;

    HWND pane_ = nullptr;  // a child of the main window, which destroys it
    Router router_;
    Metrics m_;
    int position_ = 0;
    int content_height_ = 0;

    HWND delay_label_{}, delay_{}, repeat_{}, pattern_label_{}, pattern_{}, emulate_{};
    HWND speed_label_{}, speed_{}, speed_value_{}, radius_label_{}, radius_{}, radius_value_{};
};

}  // namespace mivora
