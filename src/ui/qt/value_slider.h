#pragma once

#include <QWidget>

class QSlider;

namespace mivora {

// A horizontal slider of whole numbers that shows its current value above its handle.
class ValueSlider final : public QWidget {
public:
    ValueSlider(int minimum, int maximum, int length, QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_height() const;

    QSlider* slider_;
    int length_;
};

}  // namespace mivora
