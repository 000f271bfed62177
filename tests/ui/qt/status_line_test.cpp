// The status line under the run status: the latest problem, shown in the window through the one
// problem log, in room kept for it whether there is one or not.
#include "ui_harness.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <thread>

using namespace mivora;
using mivora::test::Harness;

class StatusLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    QLabel* line() const { return h->find<QLabel>("problem_label"); }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        QVERIFY(h->show());
    }
    void cleanup() { h.reset(); }

    // The settings under the line stay where the user aimed, however long the problem is.
    void keeps_its_room_so_that_nothing_moves_when_a_problem_comes() {
        QVERIFY(line());
        QVERIFY(line()->isVisible());
        QCOMPARE(line()->text(), QString());
        QVERIFY2(line()->height() >= 2 * line()->fontMetrics().lineSpacing(), "two lines are kept");
        auto* settings = h->find<QWidget>("ctrl_scroll_canvas");
        const QPoint before = settings->mapTo(&h->window, QPoint(0, 0));
        const QPoint status_before = h->find<QWidget>("status_label")->mapTo(&h->window, QPoint(0, 0));
        h->problems.warn("No guardian process (cannot start): keys held when Mivora is killed may stay down, "
                         "and this line is longer than the panel is wide");
        QTRY_VERIFY(!line()->text().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(settings->mapTo(&h->window, QPoint(0, 0)), before);
        QCOMPARE(h->find<QWidget>("status_label")->mapTo(&h->window, QPoint(0, 0)), status_before);
    }

    void shows_a_warning_from_any_thread_and_counts_repeated_failures() {
        std::thread([this] { h->problems.warn("F12 is not available: no XInput2 extension"); }).join();
        QTRY_COMPARE(line()->text(), QStringLiteral("F12 is not available: no XInput2 extension"));
        QCOMPARE(QString::fromStdString(h->err.str()), QStringLiteral("mivora: F12 is not available: no XInput2 extension\n"));

        for (int i = 0; i < 3; ++i) h->problems.input_failed("Mouse error: no pointer");
        QTRY_COMPARE(line()->text(), QStringLiteral("Mouse error: no pointer (3 times)"));
        QCOMPARE(QString::fromStdString(h->out.str()), QStringLiteral("Mouse error: no pointer\n").repeated(3));
    }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
