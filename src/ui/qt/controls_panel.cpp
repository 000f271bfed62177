#include "ui/qt/controls_panel.h"

#include "frontend/commands.h"
#include "ui/common/layout.h"
#include "ui/common/run_look.h"
#include "ui/common/texts.h"
#include "ui/qt/accessible_names.h"
#include "ui/qt/bindings.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/settings_scroll_area.h"
#include "ui/qt/value_slider.h"
#include "ui/qt/weighted_grid.h"

#include <algorithm>
#include <string_view>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mivora {
namespace {

QWidget* top_block(Commands& commands, ControlsPanel& panel, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("top_ctrl_frame"));
    auto* stack = new WeightedGrid(frame);
    stack->set_column(0, 1);

    panel.enable_btn = new QPushButton(frame);
    panel.enable_btn->setObjectName(QStringLiteral("enable_btn"));
    panel.enable_btn->setAutoDefault(false);
    panel.enable_btn->setFont(ui_font(layout::enable_font));
    QObject::connect(panel.enable_btn, &QPushButton::clicked, panel.enable_btn,
                     [&commands] { commands.toggle_enable(); });
    panel.status_label = new QLabel(frame);
    panel.status_label->setObjectName(QStringLiteral("status_label"));
    panel.status_label->setFont(ui_font(layout::status_font));
    apply_run_state(panel.enable_btn, panel.status_label, RunState::stopped);
    panel.enable_btn->setFixedHeight(button_height(panel.enable_btn, 2));
    // As wide as the widest status, so that it keeps its place whatever the state.
    int status_width = 0;
    for (std::string_view text : run_status_texts)
        status_width = std::max(status_width, panel.status_label->fontMetrics().horizontalAdvance(qt_text(text)));
    panel.status_label->setMinimumWidth(status_width);
    panel.status_label->setAlignment(Qt::AlignCenter);

    // Problems read in the window's own font, wrapped to the panel's width. The line's room is kept
    // while there is none, so that nothing under it moves when one comes.
    panel.problem_label = new QLabel(frame);
    panel.problem_label->setObjectName(QStringLiteral("problem_label"));
    panel.problem_label->setWordWrap(true);
    panel.problem_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const Rgb red = problem_color;
    panel.problem_label->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor(red.red, red.green, red.blue).name()));
    panel.problem_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel.problem_label->setFixedHeight(layout::status_line_lines * panel.problem_label->fontMetrics().lineSpacing());

    stack->stack(panel.enable_btn, Place::full_width, vertical(0, 10));
    stack->stack(panel.status_label, Place::centred, vertical(0, 16));
    stack->stack(panel.problem_label, Place::full_width, vertical(0, 10));
    return frame;
}

QWidget* settings_area(Settings& settings, QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("scrollable_ctrl"));
    area->setFixedWidth(layout::settings_width);
    auto* stack = new WeightedGrid(area);
    stack->set_column(0, 1, layout::settings_width);

    QLineEdit* delay = bound_entry(settings.cycle_delay, "cycle_delay", 12, area);
    stack->stack(label_for(qt_text(texts::base_delay_label), delay, area), Place::left);
    name_for_screen_readers(delay, InputField::cycle_delay);
    stack->stack(delay, Place::left, vertical(0, 10));
    stack->stack(bound_check(qt_text(texts::repeat_check), settings.repeat, "repeat", area), Place::left,
                 vertical(0, 16));
    QComboBox* patterns = bound_choice(settings.mouse_pattern, "mouse_pattern", area);
    set_char_width(patterns, 18, true);
    QLabel* pattern = label_for(qt_text(texts::pattern_label), patterns, area);
    pattern->setFont(ui_font(layout::pattern_label_font));
    name_for_screen_readers(patterns, InputField::mouse_pattern);
    stack->stack(pattern, Place::left);
    stack->stack(patterns, Place::left, vertical(0, 10));
    stack->stack(bound_check(qt_text(texts::emulate_mouse_check), settings.mouse_enabled,
                             "mouse_enabled", area),
                 Place::left, vertical(0, 14));
    // A slider sits inside the widget that shows its value, where Qt would not find its label.
    ValueSlider* speed = bound_slider(layout::speed_range.minimum, layout::speed_range.maximum, layout::slider_length,
                                      settings.mouse_speed, "mouse_speed", area);
    stack->stack(label_for(qt_text(texts::speed_label), speed->slider(), area), Place::left);
    name_for_screen_readers(speed->slider(), InputField::mouse_speed);
    stack->stack(speed, Place::full_width, vertical(0, 10));
    ValueSlider* radius = bound_slider(layout::radius_range.minimum, layout::radius_range.maximum, layout::slider_length,
                                       settings.mouse_radius, "mouse_radius", area);
    stack->stack(label_for(qt_text(texts::radius_label), radius->slider(), area), Place::left);
    name_for_screen_readers(radius->slider(), InputField::mouse_radius);
    stack->stack(radius, Place::full_width);
    return area;
}

}  // namespace

void apply_run_state(QPushButton* enable_btn, QLabel* status_label, RunState state) {
    const RunLook& look = run_look(state);
    const auto color = [](Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); };
    status_label->setText(qt_text(look.status_text));
    QPalette palette = status_label->palette();
    palette.setColor(QPalette::WindowText, color(look.status_color));
    status_label->setPalette(palette);

    const QColor background = color(look.button_background);
    enable_btn->setText(qt_text(look.button_text));
    enable_btn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %3; border: 1px solid %2;"
                                             " border-radius: 3px; padding: 4px 8px; }"
                                             "QPushButton:pressed { background-color: %2; }")
                                  .arg(background.name(), background.darker(125).name(),
                                       color(look.button_text_color).name()));
}

ControlsPanel build_controls_panel(Commands& commands, QWidget* parent) {
    ControlsPanel panel{};
    panel.frame = new QGroupBox(qt_text(texts::controls_title), parent);
    panel.frame->setObjectName(QStringLiteral("ctrl_frame"));
    auto* stack = new WeightedGrid(panel.frame);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->set_column(0, 1);

    stack->stack(top_block(commands, panel, panel.frame), Place::full_width, vertical(0, 10));
    panel.canvas = new SettingsScrollArea(panel.frame);
    panel.canvas->setObjectName(QStringLiteral("ctrl_scroll_canvas"));
    // Not a stop of its own for Tab: the settings in it are, and it scrolls to the one with the focus.
    panel.canvas->setFocusPolicy(Qt::NoFocus);
    stack->stack(panel.canvas, Place::filling);
    stack->set_row(1, 1);
    panel.canvas->setWidget(settings_area(commands.settings(), panel.canvas));
    return panel;
}

}  // namespace mivora
