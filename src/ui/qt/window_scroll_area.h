#pragma once

#include <QScrollArea>

namespace mivora {

// Holds the whole content of the window. While the window is at least as large as the content's
// minimum size it shows no scroll bar and the content fills it; on a screen too small for that
// minimum, what does not fit is reached by the scroll bars and by moving the keyboard focus. The
// wheel is left to the application-wide wheel rule, so that a turn never scrolls two things at once.
class WindowScrollArea final : public QScrollArea {
public:
    explicit WindowScrollArea(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace mivora
