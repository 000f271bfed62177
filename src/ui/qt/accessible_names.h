#pragma once

#include "ui/common/spoken_names.h"

#include <QString>

class QLabel;
class QWidget;

namespace mivora {

// A label that names `control` for screen readers: Qt reads a widget's accessible name from the
// label whose buddy it is. The label's text is shown unchanged.
QLabel* label_for(const QString& text, QWidget* control, QWidget* parent);

// Names a control that has no label beside it, or whose label also names another control, or a
// widget inside which its label's buddy would not be found (a slider in its value widget, an entry
// of a range pair, the text field of an editable drop-down box).
void set_accessible_name(QWidget* control, const QString& name);
// Names an input by its entry in the table of spoken names, the same in each window.
void name_for_screen_readers(QWidget* control, InputField input);

}  // namespace mivora
