#pragma once

#include "app/auto_clicker_app.h"
#include "platform/fake/fake_platform.h"
#include "ui/qt/main_window.h"
#include "ui/qt/poster.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <sstream>

namespace mivora::test {

// The real window and the real Qt poster over the fake platform: no display server and no input.
struct Harness {
    // `asks_desktop_permission`: the platform has the desktop's consent to ask for (`consent`), as in
    // a Wayland session with the portal.
    explicit Harness(bool asks_desktop_permission = false);

    fake::FakePlatform fake;
    std::shared_ptr<fake::FakeConsent> consent;  // set before the application is built
    QtPoster poster;
    std::ostringstream out;
    std::ostringstream err;
    ProblemLog problems{out, err};
    AutoClickerApp app{fake.platform, poster, problems};
    MainWindow window{app};

    // The widget of the window named `name` (objectName); null when there is none.
    template <class T>
    T* find(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    // Shows the window at the given size and waits until it is laid out and drawn.
    bool show(int width = 1000, int height = 900);
    // Resizes the shown window and lets the layout follow.
    void resize(int width, int height);
    // A child push button by its text; null when there is none.
    class QPushButton* button(const QString& text) const;
};

// Turns the wheel over the middle of `target` as the window system would: the event reaches the
// target's window first, then the widget under the pointer and its parents.
void turn_wheel(QWidget* target, int delta);

// The colour drawn at a point just inside the widget's top-left corner, clear of any text.
QColor background_of(QWidget* widget);

}  // namespace mivora::test
