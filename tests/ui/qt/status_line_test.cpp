// The status line under the run status: the latest problem, shown in the window through the one
// problem log, and no room taken while there is none.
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

    void is_hidden_while_there_is_no_problem() {
        QVERIFY(line());
        QVERIFY(!line()->isVisible());
    }

    void shows_a_warning_from_any_thread_and_counts_repeated_failures() {
        std::thread([this] { h->problems.warn("F12 is not available: no XInput2 extension"); }).join();
        QTRY_VERIFY(line()->isVisible());
        QCOMPARE(line()->text(), QStringLiteral("F12 is not available: no XInput2 extension"));
        QCOMPARE(QString::fromStdString(h->err.str()), QStringLiteral("mivora: F12 is not available: no XInput2 extension\n"));

        for (int i = 0; i < 3; ++i) h->problems.input_failed("Mouse error: no pointer");
        QTRY_COMPARE(line()->text(), QStringLiteral("Mouse error: no pointer (3 times)"));
        QCOMPARE(QString::fromStdString(h->out.str()), QStringLiteral("Mouse error: no pointer\n").repeated(3));
    }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
