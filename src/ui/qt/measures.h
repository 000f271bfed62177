#pragma once

#include "ui/common/layout.h"

#include <QFont>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mivora {

// A font by family and size in points.
QFont ui_font(const char* family, int points, bool bold = false, bool underline = false);
// The font of a role of the window.
QFont ui_font(const layout::FontRole& role);

// Widths in average characters of the widget's own font, plus what its style draws around that text
// (frame, padding, drop-down arrow).
int entry_width(const QLineEdit* entry, int chars);
int combo_width(const QComboBox* combo, int chars);
int button_width(const QPushButton* button, int chars);
// A button's height for the given number of text lines of its own font.
int button_height(const QPushButton* button, int lines);

}  // namespace mivora
