#pragma once

#include "model/settings.h"
#include "ui/common/layout.h"
#include "ui/win32/bindings.h"
#include "ui/win32/fonts.h"
#include "ui/win32/metrics.h"

#include <array>
#include <vector>

namespace mivora {

// The "Humanization" panel: its switch and three labelled groups of parameters side by side.
class HumanizationPanel {
public:
    HumanizationPanel(HWND parent, Router& router, Settings& settings);

    void set_fonts(const WindowFonts& fonts);
    SIZE natural_size(const Metrics& m) const;
    void place(const RECT& box, const Metrics& m, int scroll);
    // Puts the three groups below every control (see MainWindow).
    void lower_groups();

private:
    enum class Kind { entry, choice, range };
    struct Row {
        Kind kind;
        HWND label;
        HWND value;
        HWND separator = nullptr;  // a range's " - " and upper bound
        HWND upper = nullptr;
    };
    struct Group {
        HWND box = nullptr;
        std::vector<Row> rows;
    };

    SIZE value_size(const Row& row, const Metrics& m) const;
    int group_height(const Group& group, const Metrics& m) const;
    int group_width(const Group& group, const Metrics& m) const;
    int label_column(const Group& group) const;

    HWND box_{}, humanize_{};
    std::array<Group, layout::humanization_groups> groups_;
};

}  // namespace mivora
