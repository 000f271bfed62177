#pragma once

#include "model/settings.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace mivora {

class ValueSlider;

// Widgets bound to a setting: each starts from the setting's current value and writes every change
// straight back into it. Each is named after its setting (objectName), e.g. "cycle_delay".

// An entry field `chars` average characters wide showing the setting's text ("25.0").
QLineEdit* bound_entry(NumberSetting& setting, const char* name, int chars, QWidget* parent);
QCheckBox* bound_check(const QString& text, BoolSetting& setting, const char* name, QWidget* parent);
// A read-only drop-down box offering the names of the option's table, in order, with no width of its
// own (see set_char_width).
template <class Option>
QComboBox* bound_choice(AtomicSetting<Option>& setting, const char* name, QWidget* parent) {
    QStringList names;
    for (const auto& entry : OptionNames<Option>::table) names << QString::fromUtf8(entry.name.data(), entry.name.size());
    return bound_index(names, static_cast<int>(option_index(setting.get())), name, parent, [&setting](int index) {
        setting.set(OptionNames<Option>::table[static_cast<std::size_t>(index)].value);
    });
}
// The drop-down box behind bound_choice: starts at `current` and reports each newly chosen index.
QComboBox* bound_index(const QStringList& names, int current, const char* name, QWidget* parent,
                       std::function<void(int)> chosen);
ValueSlider* bound_slider(int minimum, int maximum, int length, IntSetting& setting, const char* name, QWidget* parent);

// Gives a drop-down box a width of `chars` average characters: its only width when `fixed`,
// otherwise its natural width, from which it may be stretched.
void set_char_width(QComboBox* combo, int chars, bool fixed);

// A wheel turn over the widget changes its value only while it has the keyboard focus, so that
// turning the wheel to scroll past it does not change a setting by accident.
void ignore_wheel_unless_focused(QWidget* widget);

}  // namespace mivora
