#pragma once

#include "ui/common/wheel.h"

#include <QObject>

#include <functional>

namespace mivora {

// The application-wide wheel rule: calls `scroll(steps)` for every wheel turn over any window of the
// application that completes a step (ui/common/wheel.h). It only watches: every widget still
// handles the wheel as it would without it.
class WheelRule final : public QObject {
public:
    WheelRule(std::function<void(int)> scroll, QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> scroll_;
    WheelSteps steps_;
};

}  // namespace mivora
