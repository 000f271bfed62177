#pragma once

#include <QScrollArea>

namespace mivora {

// The vertically scrolling view of the settings area. It scrolls in units of a tenth of its visible
// height, by its scroll bar and by the application-wide wheel rule only: it has no wheel handling of
// its own, so that one notch scrolls it by exactly one unit wherever the pointer is.
class SettingsScrollArea final : public QScrollArea {
public:
    explicit SettingsScrollArea(QWidget* parent = nullptr);

    int unit() const;
    // Scrolls by `steps` units, towards the bottom for a positive count; stops at either end.
    void scroll_units(int steps);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mivora
