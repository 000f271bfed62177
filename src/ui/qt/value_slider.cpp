#include "ui/qt/value_slider.h"

#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace mivora {
namespace {

// Exposes where the style draws the handle, so that the value can follow it.
class HandleSlider final : public QSlider {
public:
    using QSlider::QSlider;
    QRect handle_rect() const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    }
};

}  // namespace

ValueSlider::ValueSlider(int minimum, int maximum, int length, QWidget* parent)
    : QWidget(parent), slider_(new HandleSlider(Qt::Horizontal, this)), length_(length) {
    slider_->setRange(minimum, maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, value_height(), 0, 0);
    layout->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int ValueSlider::value_height() const {
    return fontMetrics().height() + 2;
}

QSize ValueSlider::sizeHint() const {
    return {length_, value_height() + slider_->sizeHint().height()};
}

QSize ValueSlider::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void ValueSlider::paintEvent(QPaintEvent*) {
    const QRect handle = static_cast<HandleSlider*>(slider_)->handle_rect().translated(slider_->pos());
    const QString text = QString::number(slider_->value());
    const int w = fontMetrics().horizontalAdvance(text);
    const int x = std::clamp(handle.center().x() - w / 2, 0, std::max(0, width() - w));
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(x, 0, w, value_height()), Qt::AlignCenter, text);
}

}  // namespace mivora
