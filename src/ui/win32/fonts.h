#pragma once

#include "platform/windows/handles.h"
#include "ui/common/layout.h"

namespace mivora {

// Every font of the window at one DPI. Made anew when the window moves to a monitor of another DPI.
struct WindowFonts {
    explicit WindowFonts(int dpi);

    UniqueFont normal;   // the system's message font: what a widget without a font of its own uses
    UniqueFont heading;  // "Segoe UI" 16 bold
    UniqueFont enable;   // "Segoe UI" 13 bold
    UniqueFont status;   // "Segoe UI" 11 bold
    UniqueFont bold9;    // "Segoe UI" 9 bold: the settings area's pattern label
    UniqueFont bold10;   // "Segoe UI" 10 bold: the humanization switch
    UniqueFont text10;   // "Segoe UI" 10: the agreement text
    UniqueFont list;     // "Consolas" 10: the sequence list
    UniqueFont small;    // "Segoe UI" 8: the notice line
    UniqueFont link;     // "Segoe UI" 8 underlined: the donation link
};

// A font by family and size in points at `dpi`. Where the family is not installed, the system's
// message font's family stands in for a proportional face, and the system's fixed-pitch face for
// a fixed one, so that the window keeps its proportions.
UniqueFont make_font(const wchar_t* family, int points, int dpi, bool bold = false, bool underline = false);
// The font of a role of the window at `dpi`.
UniqueFont make_font(const layout::FontRole& role, int dpi);

}  // namespace mivora
