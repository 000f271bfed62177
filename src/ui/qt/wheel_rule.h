#pragma once

#include <QObject>

#include <functional>

namespace mivora {

// Steps of a wheel delta: −delta ÷ 120 truncated toward zero; one notch away from the user (+120)
// is −1, a delta of magnitude below 120 is 0.
int wheel_steps(int delta);

// The application-wide wheel rule: calls `scroll(steps)` once for every wheel turn over any window
// of the application. It only watches: every widget still handles the wheel as it would without it.
class WheelRule final : public QObject {
public:
    WheelRule(std::function<void(int)> scroll, QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> scroll_;
};

}  // namespace mivora
