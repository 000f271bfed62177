#include "ui/qt/wheel_rule.h"

#include "ui/common/wheel.h"

#include <QWheelEvent>

namespace mivora {

WheelRule::WheelRule(std::function<void(int)> scroll, QObject* parent) : QObject(parent), scroll_(std::move(scroll)) {}

bool WheelRule::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands one wheel turn first to the window under the pointer, then to the widget under it and
    // up its parents, each time through this filter. Only the window's delivery is counted.
    if (event->type() == QEvent::Wheel && watched->isWindowType()) {
        const int steps = steps_.add(static_cast<QWheelEvent*>(event)->angleDelta().y());
        if (steps != 0) scroll_(steps);
    }
    return false;
}

}  // namespace mivora
