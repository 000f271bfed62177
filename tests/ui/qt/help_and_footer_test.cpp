// The Help menu and its About dialog, the footer lines and the donation link, and posted calls that
// must still run while a dialog holds the application modal.
#include "model/build_info.h"
#include "ui/qt/fonts.h"
#include "ui_harness.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mivora;
using mivora::test::Harness;

namespace {

QString from_view(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

class HelpAndFooterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // Runs the only entry of the Help menu and returns the dialog it opened.
    QDialog* open_about() {
        const QList<QAction*> menus = h->window.menuBar()->actions();
        if (menus.size() != 1 || menus[0]->text() != QStringLiteral("Help")) return nullptr;
        const QList<QAction*> entries = menus[0]->menu()->actions();
        if (entries.size() != 1 || entries[0]->text() != QStringLiteral("About Mivora")) return nullptr;
        entries[0]->trigger();
        return qobject_cast<QDialog*>(QApplication::activeModalWidget());
    }

private slots:
    void initTestCase() { install_font_substitutes(); }
    void init() {
        h = std::make_unique<Harness>();
        QVERIFY(h->show());
    }
    void cleanup() {
        while (QWidget* modal = QApplication::activeModalWidget()) delete modal;
        h.reset();
    }

    void about_dialog_is_modal_and_shows_the_trimmed_agreement() {
        QDialog* dialog = open_about();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Mivora v") + from_view(APP_VERSION) +
                                             QStringLiteral(" \u2014 End User License Agreement"));
        QCOMPARE(dialog->size(), QSize(650, 520));
        QCOMPARE(dialog->minimumSize(), QSize(520, 360));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->parentWidget(), &h->window);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));

        auto* text = dialog->findChild<QPlainTextEdit*>();
        QVERIFY(text);
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(text->font().pointSize(), 10);
        QCOMPARE(text->document()->documentMargin(), 8.0);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QString shown = text->toPlainText();
        QString expected = from_view(EULA_TEXT);
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QVERIFY2(expected.front().isSpace(), "the supplied text starts with a blank line, which must not show");
        QCOMPARE(shown, expected.trimmed());
        QVERIFY(!shown.front().isSpace() && !shown.back().isSpace());
        QVERIFY2(shown.contains(QLatin1String("\n\n")), "blank lines inside the text stay");

        QTest::keyClicks(text, QStringLiteral("xyz"));
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClick(text, Qt::Key_Backspace);
        QCOMPARE(text->toPlainText(), shown);

        auto* close = dialog->findChild<QPushButton*>();
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        // The text fills the dialog inside a margin of 12; the button row below it has 10 above and
        // below the centred button.
        const QPoint text_at = text->mapTo(dialog, QPoint());
        const QPoint close_at = close->mapTo(dialog, QPoint());
        QCOMPARE(text_at, QPoint(12, 12));
        QCOMPARE(text->width(), 650 - 2 * 12);
        QCOMPARE(text_at.y() + text->height() + 12 + 10, close_at.y());
        QCOMPARE(close_at.y() + close->height() + 10, 520);
        QVERIFY(std::abs(close_at.x() + close->width() / 2 - 325) <= 1);
        QPointer<QDialog> alive(dialog);
        close->click();
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Where the desktop asks its user for permission to send input (a Wayland session with the
    // portal), the menu bar offers to ask again, before Help; elsewhere it has Help alone.
    void desktop_menu_asks_the_desktop_again_where_there_is_a_desktop_to_ask() {
        h.reset();
        h = std::make_unique<Harness>(true);
        QVERIFY(h->show());
        const QList<QAction*> menus = h->window.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("Desktop"));
        QCOMPARE(menus[1]->text(), QStringLiteral("Help"));
        const QList<QAction*> entries = menus[0]->menu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->text(), QStringLiteral("Allow Input to Every Window\u2026"));
        QCOMPARE(h->consent->asks(), 0);
        entries[0]->trigger();
        QCOMPARE(h->consent->asks(), 1);
    }

    void about_dialog_opens_fresh_each_time() {
        QPointer<QDialog> first(open_about());
        QVERIFY(first);
        auto* text = first->findChild<QPlainTextEdit*>();
        text->resize(300, 120);  // a small view so that the agreement scrolls
        first->resize(800, 700);
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        first->close();
        QTRY_VERIFY(first.isNull());

        QDialog* second = open_about();
        QVERIFY(second);
        QCOMPARE(second->size(), QSize(650, 520));
        QCOMPARE(second->findChild<QPlainTextEdit*>()->verticalScrollBar()->value(), 0);
        QCOMPARE(h->window.findChildren<QDialog*>().size(), 1);
    }

    void wheel_over_the_about_dialog_scrolls_it_and_the_settings_area() {
        h->window.setMinimumSize(0, 0);
        h->resize(900, 620);  // short enough for the settings area to scroll
        auto* canvas = h->find<QScrollArea>("ctrl_scroll_canvas");
        QScrollBar* settings = canvas->verticalScrollBar();
        QVERIFY(settings->maximum() > 0);
        QDialog* dialog = open_about();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* text = dialog->findChild<QPlainTextEdit*>();
        QVERIFY(text->verticalScrollBar()->maximum() > 0);

        test::turn_wheel(text->viewport(), -120);
        QCOMPARE(settings->value(), std::min(settings->maximum(), std::max(1, canvas->viewport()->height() / 10)));
        QVERIFY(text->verticalScrollBar()->value() > 0);
    }

    void footer_shows_the_tip_notice_and_link() {
        auto* tip = h->find<QLabel>("tip_label");
        QCOMPARE(tip->text(),
                 QStringLiteral("Tip: Press F12 at any time to enable/disable. Mark an action as Important to add "
                                "a thinking pause before it. Do not use where automation is forbidden."));
        QVERIFY(tip->wordWrap());
        QVERIFY(tip->width() <= 900);
        QCOMPARE(tip->palette().color(QPalette::WindowText), QColor(QStringLiteral("gray")));

        auto* notice = h->find<QLabel>("notice_label");
        QCOMPARE(notice->text(), from_view(APP_COPYRIGHT));
        QCOMPARE(notice->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(notice->font().pointSize(), 8);
        QCOMPARE(notice->palette().color(QPalette::WindowText), QColor(QStringLiteral("gray")));

        auto* link = h->find<QLabel>("donation_link");
        QCOMPARE(link->text(), from_view(DONATION_ADDRESS));
        QVERIFY(!link->text().startsWith(QLatin1String("https://")));
        QCOMPARE(link->font().pointSize(), 8);
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(QStringLiteral("blue")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        // Stacked under the panels in this order.
        auto* human = h->find<QWidget>("humanization_frame");
        const int human_bottom = human->mapTo(&h->window, QPoint(0, human->height())).y();
        QVERIFY(tip->mapTo(&h->window, QPoint()).y() > human_bottom);
        QVERIFY(notice->y() > tip->y() && link->y() > notice->y());
    }

    void donation_link_opens_the_https_page_on_the_left_press() {
        auto* link = h->find<QLabel>("donation_link");
        auto& opened = h->fake.browser->opened;
        QTest::mousePress(link, Qt::RightButton);
        QTest::mouseRelease(link, Qt::RightButton);
        QVERIFY(opened.empty());
        QTest::mousePress(link, Qt::LeftButton);
        QCOMPARE(opened, std::vector<std::string>{"https://" + std::string(DONATION_ADDRESS)});
        QTest::mouseRelease(link, Qt::LeftButton);
        QCOMPARE(opened.size(), 1u);
    }

    void donation_link_opens_the_page_from_the_keyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("a letter") << int(Qt::Key_D) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void donation_link_opens_the_page_from_the_keyboard() {
        QFETCH(int, key);
        QFETCH(bool, opens);
        auto* link = h->find<QLabel>("donation_link");
        QCOMPARE(link->focusPolicy(), Qt::TabFocus);
        QTest::keyClick(link, static_cast<Qt::Key>(key));
        const std::vector<std::string> page{"https://" + std::string(DONATION_ADDRESS)};
        QCOMPARE(h->fake.browser->opened, opens ? page : std::vector<std::string>{});
    }

    void donation_link_is_a_link_that_a_screen_reader_can_press() {
        auto* link = h->find<QLabel>("donation_link");
        QAccessibleInterface* described = QAccessible::queryAccessibleInterface(link);
        QVERIFY(described);
        QCOMPARE(described->role(), QAccessible::Link);
        QCOMPARE(described->text(QAccessible::Name), from_view(DONATION_ADDRESS));
        QAccessibleActionInterface* actions = described->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(h->fake.browser->opened, std::vector<std::string>{"https://" + std::string(DONATION_ADDRESS)});
    }

    void f12_runs_while_the_about_dialog_is_open() {
        h->app.start_hotkey_listener();
        QVERIFY(h->fake.key_listener->wait_until_running(std::chrono::seconds(10)));
        QDialog* dialog = open_about();
        QVERIFY(dialog);
        auto* status = h->find<QLabel>("status_label");
        h->fake.key_listener->press(Key::named(NamedKey::f12));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("RUNNING"), 10000);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        h->fake.key_listener->press(Key::named(NamedKey::f12));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("STOPPED"), 10000);
        QVERIFY(!h->app.enabled());
    }

    void f12_runs_while_the_nothing_to_do_warning_is_open() {
        h->app.start_hotkey_listener();
        QVERIFY(h->fake.key_listener->wait_until_running(std::chrono::seconds(10)));
        h->find<QWidget>("mouse_enabled")->setProperty("checked", false);
        QVERIFY(!h->app.settings().mouse_enabled.get());
        auto* status = h->find<QLabel>("status_label");

        // While the warning waits for the user: make the run possible, press F12 and watch the look
        // change under the open warning, then dismiss it.
        QString title, message;
        bool ran_under_warning = false;
        QTimer watch;
        watch.setInterval(10);
        int ticks = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (ticks++ == 0) {
                title = box->windowTitle();
                message = box->text();
                h->app.settings().mouse_enabled.set(true);
                h->fake.key_listener->press(Key::named(NamedKey::f12));
            }
            ran_under_warning = status->text() == QStringLiteral("RUNNING");
            if (ran_under_warning || ticks > 1000) box->close();
        });
        watch.start();
        h->find<QPushButton>("enable_btn")->click();  // returns when the warning is closed
        watch.stop();

        QCOMPARE(title, QStringLiteral("Nothing to do"));
        QCOMPARE(message, QStringLiteral("Add keys/clicks to the sequence or enable mouse movement."));
        QVERIFY(ran_under_warning);
        QVERIFY(h->app.enabled());
    }
};

QTEST_MAIN(HelpAndFooterTest)
#include "help_and_footer_test.moc"
