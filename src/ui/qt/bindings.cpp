#include "ui/qt/bindings.h"

#include "ui/qt/measures.h"
#include "ui/qt/value_slider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSlider>

namespace mivora {
namespace {

class UnfocusedWheelFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        event->ignore();  // let the parents see it
        return true;
    }
};

QString from_std(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QLineEdit* bound_entry(NumberSetting& setting, const char* name, int chars, QWidget* parent) {
    auto* entry = new QLineEdit(from_std(setting.text()), parent);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setFixedWidth(entry_width(entry, chars));
    QObject::connect(entry, &QLineEdit::textChanged, entry,
                     [&setting](const QString& text) { setting.set_text(text.toStdString()); });
    return entry;
}

QCheckBox* bound_check(const QString& text, BoolSetting& setting, const char* name, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(setting.get());
    QObject::connect(check, &QCheckBox::toggled, check, [&setting](bool on) { setting.set(on); });
    return check;
}

QComboBox* bound_index(const QStringList& names, int current, const char* name, QWidget* parent,
                       std::function<void(int)> chosen) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(names);
    combo->setCurrentIndex(current);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [chosen = std::move(chosen)](int index) {
        if (index >= 0) chosen(index);
    });
    ignore_wheel_unless_focused(combo);
    return combo;
}

ValueSlider* bound_slider(int minimum, int maximum, int length, IntSetting& setting, const char* name,
                          QWidget* parent) {
    auto* slider = new ValueSlider(minimum, maximum, length, parent);
    slider->slider()->setObjectName(QString::fromLatin1(name));
    slider->slider()->setValue(setting.get());
    QObject::connect(slider->slider(), &QSlider::valueChanged, slider, [&setting](int value) { setting.set(value); });
    ignore_wheel_unless_focused(slider->slider());
    return slider;
}

void set_char_width(QComboBox* combo, int chars, bool fixed) {
    // The box's own natural width would follow its longest item; here the width is set in characters.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(0);
    const int width = combo_width(combo, chars);
    if (fixed)
        combo->setFixedWidth(width);
    else
        combo->setMinimumWidth(width);
}

void ignore_wheel_unless_focused(QWidget* widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new UnfocusedWheelFilter(widget));
}

}  // namespace mivora
