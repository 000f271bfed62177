#pragma once

class QDialog;
class QString;
class QWidget;

namespace mivora {

// The agreement text as the About dialog shows it: without leading and trailing white space.
QString eula_display_text();

// Builds and shows a new, application-modal About dialog over `parent` and returns at once. The
// dialog deletes itself when it is closed.
QDialog* show_eula(QWidget* parent);

}  // namespace mivora
