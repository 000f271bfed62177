#include "ui_harness.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace mivora::test {

namespace {

std::shared_ptr<fake::FakeConsent> consent_of(fake::FakePlatform& fake, bool wanted) {
    if (!wanted) return nullptr;
    auto consent = std::make_shared<fake::FakeConsent>();
    fake.platform.consent = consent;
    return consent;
}

}  // namespace

Harness::Harness(bool asks_desktop_permission) : consent(consent_of(fake, asks_desktop_permission)) {}

bool Harness::show(int width, int height) {
    window.resize(width, height);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QApplication::processEvents();
    return true;
}

void Harness::resize(int width, int height) {
    window.resize(width, height);
    // The layouts run on posted layout requests; a few rounds let nested ones settle.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QPushButton* Harness::button(const QString& text) const {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void turn_wheel(QWidget* target, int delta) {
    QWidget* top = target->window();
    const QPoint local = target->rect().center();
    QWheelEvent event(target->mapTo(top, local), target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(top->windowHandle(), &event);
}

QColor background_of(QWidget* widget) {
    return widget->grab().toImage().pixelColor(4, 4);
}

}  // namespace mivora::test
