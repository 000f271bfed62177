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

}  // namespace mivora
