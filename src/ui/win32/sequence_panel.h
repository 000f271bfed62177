#pragma once

#include "frontend/commands.h"
#include "ui/win32/bindings.h"
#include "ui/win32/fonts.h"
#include "ui/win32/metrics.h"

#include <array>

namespace mivora {

// The "Action Sequence" panel: the key and click inputs, the list of the sequence and the five
// buttons under it, as children of the main window in tab order.
class SequencePanel {
public:
    SequencePanel(HWND parent, Router& router, Commands& commands);

    void set_fonts(const WindowFonts& fonts);
    SIZE natural_size(const Metrics& m) const;
    void place(const RECT& box, const Metrics& m, int scroll);

    HWND key_combo() const { return key_combo_; }
    HWND key_hold() const { return key_hold_; }
    HWND click_combo() const { return click_combo_; }
    HWND click_hold() const { return click_hold_; }
    HWND list() const { return list_; }

private:
    std::vector<int> requested_columns(const Metrics& m) const;
    int list_natural_height(const Metrics& m) const;
    std::vector<int> button_columns(const Metrics& m) const;

    HWND group_{}, key_label_{}, key_combo_{}, key_hold_label_{}, key_hold_{}, add_key_{};
    HWND click_label_{}, click_combo_{}, click_hold_label_{}, click_hold_{}, add_click_{};
    HWND list_{};
    std::array<HWND, 5> buttons_{};
};

}  // namespace mivora
