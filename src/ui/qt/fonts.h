#pragma once

namespace mivora {

// Where "Segoe UI" or "Consolas" is not installed, has Qt draw the closest installed families in
// their place, so that the window keeps its proportions. Call once the QApplication exists.
void install_font_substitutes();

}  // namespace mivora
