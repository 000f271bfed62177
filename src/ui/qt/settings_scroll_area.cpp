#include "ui/qt/settings_scroll_area.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace mivora {

SettingsScrollArea::SettingsScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(true);
    verticalScrollBar()->installEventFilter(this);
}

int SettingsScrollArea::unit() const {
    return std::max(1, viewport()->height() / 10);
}

void SettingsScrollArea::scroll_units(int steps) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + steps * unit(), bar->minimum(), bar->maximum()));
}

void SettingsScrollArea::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void SettingsScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    verticalScrollBar()->setSingleStep(unit());
}

bool SettingsScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace mivora
