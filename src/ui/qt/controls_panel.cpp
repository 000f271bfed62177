#include "ui/qt/controls_panel.h"

#include "frontend/commands.h"
#include "ui/common/texts.h"
#include "ui/qt/accessible_names.h"
#include "ui/qt/bindings.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/settings_scroll_area.h"
#include "ui/qt/value_slider.h"
#include "ui/qt/weighted_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mivora {
namespace {

constexpr int settings_width = 280;

QWidget* top_block(Commands& commands, ControlsPanel& panel, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("top_ctrl_frame"));
    auto* stack = new WeightedGrid(frame);
    stack->set_column(0, 1);

    panel.enable_btn = new QPushButton(frame);
    panel.enable_btn->setObjectName(QStringLiteral("enable_btn"));
    panel.enable_btn->setAutoDefault(false);
    panel.enable_btn->setFont(ui_font("Segoe UI", 13, true));
    QObject::connect(panel.enable_btn, &QPushButton::clicked, panel.enable_btn,
                     [&commands] { commands.toggle_enable(); });
    panel.status_label = new QLabel(frame);
    panel.status_label->setObjectName(QStringLiteral("status_label"));
    panel.status_label->setFont(ui_font("Segoe UI", 11, true));
    apply_run_look(panel.enable_btn, panel.status_label, stopped_look);
    panel.enable_btn->setFixedHeight(button_height(panel.enable_btn, 2));

    // Problems read in the window's own font, wrapped to the panel's width; the line takes no room
    // while there is none.
    panel.problem_label = new QLabel(frame);
    panel.problem_label->setObjectName(QStringLiteral("problem_label"));
    panel.problem_label->setWordWrap(true);
    panel.problem_label->setAlignment(Qt::AlignCenter);
    panel.problem_label->setStyleSheet(QStringLiteral("color: #b00020;"));
    panel.problem_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel.problem_label->hide();

    stack->stack(panel.enable_btn, Place::full_width, vertical(0, 10));
    stack->stack(panel.status_label, Place::centred, vertical(0, 16));
    stack->stack(panel.problem_label, Place::full_width, vertical(0, 10));
    return frame;
}

QWidget* settings_area(Settings& settings, QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("scrollable_ctrl"));
    area->setFixedWidth(settings_width);
    auto* stack = new WeightedGrid(area);
    stack->set_column(0, 1, settings_width);

    QLineEdit* delay = bound_entry(settings.cycle_delay, "cycle_delay", 12, area);
    stack->stack(label_for(qt_text(texts::base_delay_label), delay, area), Place::left);
    stack->stack(delay, Place::left, vertical(0, 10));
    stack->stack(bound_check(qt_text(texts::repeat_check), settings.repeat, "repeat", area), Place::left,
                 vertical(0, 16));
    QComboBox* patterns = bound_choice(settings.mouse_pattern, "mouse_pattern", area);
    set_char_width(patterns, 18, true);
    QLabel* pattern = label_for(qt_text(texts::pattern_label), patterns, area);
    pattern->setFont(ui_font("Segoe UI", 9, true));
    stack->stack(pattern, Place::left);
    stack->stack(patterns, Place::left, vertical(0, 10));
    stack->stack(bound_check(qt_text(texts::emulate_mouse_check), settings.mouse_enabled,
                             "mouse_enabled", area),
                 Place::left, vertical(0, 14));
    // A slider sits inside the widget that shows its value, where Qt would not find its label.
    ValueSlider* speed = bound_slider(1, 100, 180, settings.mouse_speed, "mouse_speed", area);
    stack->stack(label_for(qt_text(texts::speed_label), speed->slider(), area), Place::left);
    set_accessible_name(speed->slider(), qt_text(texts::speed_label));
    stack->stack(speed, Place::full_width, vertical(0, 10));
    ValueSlider* radius = bound_slider(10, 300, 180, settings.mouse_radius, "mouse_radius", area);
    stack->stack(label_for(qt_text(texts::radius_label), radius->slider(), area), Place::left);
    set_accessible_name(radius->slider(), qt_text(texts::radius_label));
    stack->stack(radius, Place::full_width);
    return area;
}

}  // namespace

void apply_run_look(QPushButton* enable_btn, QLabel* status_label, const RunLook& look) {
    status_label->setText(QString::fromLatin1(look.status_text));
    QPalette palette = status_label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(look.status_color)));
    status_label->setPalette(palette);

    const QColor background(QString::fromLatin1(look.button_background));
    enable_btn->setText(QString::fromLatin1(look.button_text));
    enable_btn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %2;"
                                             " border-radius: 3px; padding: 4px 8px; }"
                                             "QPushButton:pressed { background-color: %2; }")
                                  .arg(background.name(), background.darker(125).name()));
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
