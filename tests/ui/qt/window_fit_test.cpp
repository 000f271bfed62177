// The window on screens of several sizes and scales (ctest runs this suite once per screen, which
// it gives through the offscreen platform's configuration and QT_SCALE_FACTOR): it opens within the
// free area of its screen, its minimum size scales with the screen, every control can be reached,
// no text is cut, and spare width is still shared 3 to 1.
#include "ui/qt/fonts.h"
#include "ui_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace mivora;
using mivora::test::Harness;

namespace {

// Each screen this suite runs on, as Qt sees it (logical pixels), and what the window must be there.
struct Expected {
    const char* screen;
    QSize logical;  // the screen in device-independent pixels
    qreal scale;
    QSize initial;
    QSize minimum;
    bool scrolls;  // whether the window's content must scroll at its initial size
};
const Expected expectations[] = {
    {"1920x1200 at a scale of 1", {1920, 1200}, 1.0, {1000, 900}, {900, 760}, false},
    {"1366x768 laptop at a scale of 1", {1366, 768}, 1.0, {1000, 728}, {900, 728}, false},
    {"1920x1080 at a scale of 1.5", {1280, 720}, 1.5, {1000, 680}, {900, 680}, false},
    {"1920x1080 at a scale of 2", {960, 540}, 2.0, {952, 500}, {900, 500}, true},
    {"3840x2160 at a scale of 2", {1920, 1080}, 2.0, {1000, 900}, {900, 760}, false},
};

const Expected* expected_for(const QScreen* screen, qreal scale) {
    for (const Expected& e : expectations)
        if (screen->geometry().size() == e.logical && std::abs(scale - e.scale) < 0.01) return &e;
    return nullptr;
}

// The controls and lines a user must be able to reach, by object name.
const char* const reachable[] = {
    "heading",
    "key_combo",
    "hold_entry",
    "click_combo",
    "click_hold_entry",
    "sequence_list",
    "enable_btn",
    "status_label",
    "ctrl_scroll_canvas",
    "humanize",
    "human_dist",
    "human_delay_mean",
    "human_delay_std",
    "dwell_variation",
    "thinking_mean",
    "thinking_std",
    "longtail_prob",
    "longtail_max",
    "break_prob",
    "break_max",
    "tip_label",
    "notice_label",
    "donation_link",
};

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;
    const Expected* expected = nullptr;

    QScrollArea* scroll() const { return qobject_cast<QScrollArea*>(h->window.centralWidget()); }

    // The window at the size it opens with.
    bool show() {
        h->window.show();
        if (!QTest::qWaitForWindowExposed(&h->window)) return false;
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return true;
    }

private slots:
    void initTestCase() {
        install_font_substitutes();
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        expected = expected_for(screen, screen->devicePixelRatio());
        QVERIFY2(expected, qPrintable(QStringLiteral("no expectations for a %1x%2 screen at a scale of %3")
                                          .arg(screen->geometry().width())
                                          .arg(screen->geometry().height())
                                          .arg(screen->devicePixelRatio())));
        qInfo("screen: %s", expected->screen);
    }
    void init() { h = std::make_unique<Harness>(); }
    void cleanup() { h.reset(); }

    void window_opens_within_the_free_area_of_its_screen() {
        QCOMPARE(h->window.size(), expected->initial);
        QCOMPARE(h->window.minimumSize(), expected->minimum);
        QVERIFY(show());
        const QRect free = h->window.screen()->availableGeometry();
        const QRect frame = h->window.frameGeometry();
        QVERIFY2(frame.width() <= free.width() && frame.height() <= free.height(),
                 qPrintable(QStringLiteral("frame %1x%2 on %3x%4")
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(free.width())
                                .arg(free.height())));
        // In device pixels the sizes are the designed ones times the scale, as far as the screen allows.
        const qreal dpr = h->window.windowHandle()->devicePixelRatio();
        QCOMPARE(dpr, expected->scale);
        QCOMPARE((QSizeF(h->window.minimumSize()) * dpr).toSize(),
                 (QSizeF(expected->minimum) * expected->scale).toSize());
    }

    void content_scrolls_only_when_the_window_is_smaller_than_its_minimum() {
        QVERIFY(show());
        QScrollArea* area = scroll();
        QVERIFY(area);
        const QSize least = area->widget()->minimumSizeHint();
        const QSize view = area->maximumViewportSize();
        const bool needs_scrolling = view.width() < least.width() || view.height() < least.height();
        QCOMPARE(needs_scrolling, expected->scrolls);
        QCOMPARE(area->verticalScrollBar()->isVisible(), view.height() < least.height());
        if (!needs_scrolling) QCOMPARE(area->widget()->size(), area->viewport()->size());
        // The content is never given less than its minimum: the panels lie inside it.
        for (const char* name : {"seq_frame", "ctrl_frame", "humanization_frame"}) {
            const QWidget* panel = h->find<QWidget>(name);
            QVERIFY2(panel->width() >= panel->minimumSizeHint().width(), name);
            QVERIFY2(panel->height() >= panel->minimumSizeHint().height(), name);
        }
    }

    void every_control_can_be_brought_into_view() {
        QVERIFY(show());
        QScrollArea* area = scroll();
        for (const char* name : reachable) {
            QWidget* w = h->find<QWidget>(name);
            QVERIFY2(w, name);
            // The whole widget (ensureWidgetVisible would only bring an entry's cursor into view).
            const QRect in_content(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
            area->ensureVisible(in_content.center().x(), in_content.center().y(), w->width() / 2 + 1,
                                w->height() / 2 + 1);
            QApplication::processEvents();
            const QRect in_view(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(area->viewport()->rect().contains(in_view),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a view of %6x%7")
                                    .arg(QLatin1String(name))
                                    .arg(in_view.x())
                                    .arg(in_view.y())
                                    .arg(in_view.width())
                                    .arg(in_view.height())
                                    .arg(area->viewport()->width())
                                    .arg(area->viewport()->height())));
        }
    }

    void no_text_is_cut_at_the_initial_or_the_minimum_size() {
        for (const QSize size : {expected->initial, expected->minimum}) {
            h->window.resize(size);
            QVERIFY(show());
            h->resize(size.width(), size.height());
            QList<QWidget*> texts;
            for (QWidget* w : h->window.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&h->window)) continue;
                if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                    qobject_cast<QGroupBox*>(w))
                    texts << w;
            }
            QVERIFY(texts.size() > 30);
            for (QWidget* w : texts) {
                const QSize least = w->minimumSizeHint();
                const QString what = QStringLiteral("%1 \"%2\" is %3x%4, needs %5x%6 (window %7x%8)")
                                         .arg(QLatin1String(w->metaObject()->className()))
                                         .arg(w->objectName())
                                         .arg(w->width())
                                         .arg(w->height())
                                         .arg(least.width())
                                         .arg(least.height())
                                         .arg(size.width())
                                         .arg(size.height());
                auto* label = qobject_cast<QLabel*>(w);
                if (label && label->wordWrap()) {
                    QVERIFY2(w->height() >= w->heightForWidth(w->width()), qPrintable(what));
                    continue;
                }
                QVERIFY2(w->width() >= least.width() && w->height() >= least.height(), qPrintable(what));
            }
        }
    }

    void spare_width_is_still_shared_three_to_one() {
        QVERIFY(show());
        auto* seq = h->find<QWidget>("seq_frame");
        auto* ctrl = h->find<QWidget>("ctrl_frame");
        const int seq_before = seq->width();
        const int ctrl_before = ctrl->width();
        h->resize(h->window.width() + 400, h->window.height());
        const int seq_gain = seq->width() - seq_before;
        const int ctrl_gain = ctrl->width() - ctrl_before;
        QCOMPARE(seq_gain + ctrl_gain, 400);
        QVERIFY2(std::abs(seq_gain - 3 * ctrl_gain) <= 3,
                 qPrintable(QStringLiteral("gains %1 and %2").arg(seq_gain).arg(ctrl_gain)));
        QCOMPARE(h->find<QWidget>("scrollable_ctrl")->width(), 280);
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
