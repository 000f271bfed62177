#include "ui/qt/window_scroll_area.h"

#include <QWheelEvent>

namespace mivora {

WindowScrollArea::WindowScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("window_scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void WindowScrollArea::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace mivora
