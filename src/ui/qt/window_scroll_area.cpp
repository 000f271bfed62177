#include "ui/qt/window_scroll_area.h"

#include <QWheelEvent>

namespace mivora {

WindowScrollArea::WindowScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("window_scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves through the controls, and the area scrolls to the one with the focus.
    setFocusPolicy(Qt::NoFocus);
}

void WindowScrollArea::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace mivora
