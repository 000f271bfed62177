#include "ui/qt/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mivora {

QLabel* label_for(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    // An editable drop-down box takes the focus in its text field, which a screen reader names.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(text);
    return label;
}

void set_accessible_name(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

void name_for_screen_readers(QWidget* control, InputField input) {
    const std::string_view name = spoken_name(input);
    set_accessible_name(control, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace mivora
