// The main window: initial state, bindings to the settings, the editor and run wiring, the panel
// layout as the window changes size, and the application-wide wheel rule.
#include "model/build_info.h"
#include "sequence/key_names.h"
#include "ui/common/spoken_names.h"
#include "ui/qt/fonts.h"
#include "ui/qt/settings_scroll_area.h"
#include "ui_harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace mivora;
using mivora::test::Harness;

namespace {

// What a user can tell a control by: its name, or the text it shows.
QString identity(QWidget* w) {
    for (QWidget* x = w; x; x = x->parentWidget())
        if (!x->objectName().isEmpty() && !x->objectName().startsWith(QLatin1String("qt_"))) {
            if (x != w && qobject_cast<QComboBox*>(x)) return x->objectName();  // an editable box's text field
            if (x == w) return w->objectName();
            break;
        }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// The controls Tab visits from `first` until it comes back to it, as a user pressing Tab sees them.
QStringList tab_stops(QWidget* first) {
    first->setFocus(Qt::TabFocusReason);
    QStringList stops{identity(QApplication::focusWidget())};
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || identity(now) == stops.first()) break;
        stops << identity(now);
    }
    return stops;
}

QStringList rows_of(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// Every entry field bound to a number setting, with its first text.
struct EntryCase {
    const char* name;
    NumberSetting Settings::*setting;
    const char* initial;
};
const EntryCase entries[] = {
    {"cycle_delay", &Settings::cycle_delay, "0.1"},
    {"human_delay_mean", &Settings::human_delay_mean, "0.15"},
    {"human_delay_std", &Settings::human_delay_std, "0.05"},
    {"dwell_variation", &Settings::dwell_variation, "25.0"},
    {"thinking_mean", &Settings::thinking_mean, "0.4"},
    {"thinking_std", &Settings::thinking_std, "0.15"},
    {"longtail_prob", &Settings::longtail_prob, "3.0"},
    {"longtail_min", &Settings::longtail_min, "0.5"},
    {"longtail_max", &Settings::longtail_max, "2.0"},
    {"break_prob", &Settings::break_prob, "5.0"},
    {"break_min", &Settings::break_min, "3.0"},
    {"break_max", &Settings::break_max, "8.0"},
};

QString from_view(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Mivora v" and the project's version: the window's title and its heading.
QString window_title() {
    return QStringLiteral("Mivora v") + from_view(APP_VERSION);
}

// The panel a widget sits in, by the panel's object name; "window" outside the three panels.
QString panel_of(const QWidget* widget) {
    for (const QObject* o = widget; o; o = o->parent()) {
        const QString name = o->objectName();
        if (name == QLatin1String("seq_frame") || name == QLatin1String("ctrl_frame") ||
            name == QLatin1String("humanization_frame"))
            return name;
    }
    return QStringLiteral("window");
}

// The text a widget shows: a group box's title takes "&&" for a plain "&".
QString shown_text(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* check = qobject_cast<const QCheckBox*>(widget)) return check->text();
    QString title = qobject_cast<const QGroupBox*>(widget)->title();
    return title.replace(QLatin1String("&&"), QLatin1String("&"));
}

template <class W>
QStringList sorted_texts_in(const QWidget& window, const QString& panel) {
    QStringList texts;
    for (const W* w : window.findChildren<W*>())
        if (panel_of(w->parentWidget()) == panel) texts << shown_text(w);
    texts.sort();
    return texts;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

private slots:
    void initTestCase() { install_font_substitutes(); }
    void init() { h = std::make_unique<Harness>(); }
    void cleanup() { h.reset(); }

    void window_has_its_title_sizes_and_heading() {
        QCOMPARE(h->window.windowTitle(), window_title());
        QCOMPARE(h->window.size(), QSize(1000, 900));
        QCOMPARE(h->window.minimumSize(), QSize(900, 760));
        auto* heading = h->find<QLabel>("heading");
        QVERIFY(heading);
        QCOMPARE(heading->text(), window_title());
        QCOMPARE(heading->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(heading->font().pointSize(), 16);
        QVERIFY(heading->font().bold());
        QCOMPARE(h->find<QGroupBox>("seq_frame")->title(), QStringLiteral("Action Sequence"));
        QCOMPARE(h->find<QGroupBox>("ctrl_frame")->title(), QStringLiteral("Controls"));
        QCOMPARE(h->find<QGroupBox>("humanization_frame")->title(), QStringLiteral("Humanization"));
    }

    // Every label, check box and group title, panel by panel: a text missing, misspelt or extra
    // fails its row. A group box is counted in the panel around it.
    void every_label_check_box_and_group_title_reads_as_designed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("texts");
        const auto row = [](const char* kind, const char* panel, QStringList texts) {
            QTest::addRow("%s in %s", kind, panel) << QString::fromLatin1(kind) << QString::fromLatin1(panel) << texts;
        };
        row("label", "window",
            {window_title(),
             QStringLiteral("Tip: Press F12 at any time to enable/disable. Mark an action as Important to add a "
                            "thinking pause before it. Do not use where automation is forbidden."),
             from_view(APP_COPYRIGHT), from_view(DONATION_ADDRESS)});
        row("check box", "window", {});
        row("group", "window",
            {QStringLiteral("Action Sequence"), QStringLiteral("Controls"), QStringLiteral("Humanization")});
        row("label", "seq_frame",
            {QStringLiteral("Key name:"), QStringLiteral("Hold (s):"), QStringLiteral("Click:"),
             QStringLiteral("Hold (s):")});
        row("check box", "seq_frame", {});
        row("group", "seq_frame", {});
        row("label", "ctrl_frame",
            {QStringLiteral("STOPPED"), QString() /* the problem line, empty until there is one */,
             QStringLiteral("Base delay between actions (s):"), QStringLiteral("Mouse movement pattern:"),
             QStringLiteral("Mouse speed:"), QStringLiteral("Mouse radius:")});
        row("check box", "ctrl_frame",
            {QStringLiteral("Repeat sequence"), QStringLiteral("Emulate mouse while enabled")});
        row("group", "ctrl_frame", {});
        row("label", "humanization_frame",
            {QStringLiteral("Distribution:"), QStringLiteral("Mean (s):"), QStringLiteral("Std dev (s):"),
             QStringLiteral("Dwell variation (%):"), QStringLiteral("Think pause mean (s):"),
             QStringLiteral("Think pause std (s):"), QStringLiteral("Long-tail chance (%):"),
             QStringLiteral("Long-tail range (s):"), QStringLiteral(" - "), QStringLiteral("Break chance/cycle (%):"),
             QStringLiteral("Break range (s):"), QStringLiteral(" - ")});
        row("check box", "humanization_frame", {QStringLiteral("Enable human-like behavior")});
        row("group", "humanization_frame",
            {QStringLiteral("Inter-Action Delays"), QStringLiteral("Press / Thinking Timing"),
             QStringLiteral("Pauses & Breaks")});
    }

    void every_label_check_box_and_group_title_reads_as_designed() {
        QFETCH(QString, kind);
        QFETCH(QString, panel);
        QFETCH(QStringList, texts);
        texts.sort();
        QStringList shown;
        if (kind == QLatin1String("label")) {
            shown = sorted_texts_in<QLabel>(h->window, panel);
        } else if (kind == QLatin1String("check box")) {
            shown = sorted_texts_in<QCheckBox>(h->window, panel);
        } else {
            shown = sorted_texts_in<QGroupBox>(h->window, panel);
        }
        QCOMPARE(shown, texts);
    }

    void inputs_start_with_their_texts_and_the_list_empty() {
        auto* key = h->find<QComboBox>("key_combo");
        QVERIFY(key && key->isEditable());
        QCOMPARE(key->currentText(), QStringLiteral("space"));
        QCOMPARE(key->count(), static_cast<int>(common_keys.size()));
        for (int i = 0; i < key->count(); ++i)
            QCOMPARE(key->itemText(i).toStdString(), std::string(common_keys[static_cast<std::size_t>(i)]));
        QCOMPARE(h->find<QLineEdit>("hold_entry")->text(), QStringLiteral("0.1"));
        auto* click = h->find<QComboBox>("click_combo");
        QVERIFY(!click->isEditable());
        QCOMPARE(click->currentText(), QStringLiteral("Left"));
        QCOMPARE(h->find<QLineEdit>("click_hold_entry")->text(), QStringLiteral("0.05"));
        auto* list = h->find<QListWidget>("sequence_list");
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->font().family(), QStringLiteral("Consolas"));
        QCOMPARE(list->font().pointSize(), 10);
        list->addItem(QStringLiteral("[KEY] space (0.10s)"));  // a row to measure
        QCOMPARE(list->sizeHint().height(), 16 * list->sizeHintForRow(0) + 2 * list->frameWidth());
        list->clear();
        QCOMPARE(h->find<QPushButton>("enable_btn")->text(), QStringLiteral("Enable (F12)"));
        QCOMPARE(h->find<QLabel>("status_label")->text(), QStringLiteral("STOPPED"));
    }

    void setting_widgets_start_at_the_defaults() {
        for (const EntryCase& c : entries) {
            auto* entry = h->find<QLineEdit>(c.name);
            QVERIFY2(entry, c.name);
            QCOMPARE(entry->text(), QString::fromLatin1(c.initial));
        }
        const std::pair<const char*, bool> checks[] = {
            {"repeat", true}, {"mouse_enabled", true}, {"humanize", false}};
        for (const auto& [name, on] : checks) QCOMPARE(h->find<QCheckBox>(name)->isChecked(), on);

        auto* pattern = h->find<QComboBox>("mouse_pattern");
        QVERIFY(!pattern->isEditable());
        QCOMPARE(pattern->currentText(), QStringLiteral("Random"));
        QCOMPARE(pattern->count(), 4);
        auto* distribution = h->find<QComboBox>("human_dist");
        QVERIFY(!distribution->isEditable());
        QCOMPARE(distribution->currentText(), QStringLiteral("Gaussian"));
        QCOMPARE(distribution->count(), 3);

        auto* speed = h->find<QSlider>("mouse_speed");
        QCOMPARE(speed->value(), 15);
        QCOMPARE(speed->minimum(), 1);
        QCOMPARE(speed->maximum(), 100);
        auto* radius = h->find<QSlider>("mouse_radius");
        QCOMPARE(radius->value(), 100);
        QCOMPARE(radius->minimum(), 10);
        QCOMPARE(radius->maximum(), 300);
    }

    void editing_a_widget_writes_its_setting() {
        Settings& s = h->app.settings();
        for (const EntryCase& c : entries) {
            auto* entry = h->find<QLineEdit>(c.name);
            entry->selectAll();
            QTest::keyClicks(entry, QStringLiteral("1.5"));
            QCOMPARE(QString::fromStdString((s.*c.setting).text()), QStringLiteral("1.5"));
            QCOMPARE((s.*c.setting).get(), 1.5);
            entry->clear();  // an empty field keeps the last number
            QCOMPARE((s.*c.setting).text(), std::string());
            QCOMPARE((s.*c.setting).get(), 1.5);
        }
        h->find<QCheckBox>("repeat")->click();
        QCOMPARE(s.repeat.get(), false);
        h->find<QCheckBox>("mouse_enabled")->click();
        QCOMPARE(s.mouse_enabled.get(), false);
        h->find<QCheckBox>("humanize")->click();
        QCOMPARE(s.humanize.get(), true);
        h->find<QComboBox>("mouse_pattern")->setCurrentIndex(2);
        QCOMPARE(s.mouse_pattern.get(), MousePattern::square);
        h->find<QComboBox>("human_dist")->setCurrentIndex(2);
        QCOMPARE(s.human_dist.get(), Distribution::log_normal);

        auto* speed = h->find<QSlider>("mouse_speed");
        speed->setValue(42);
        QCOMPARE(s.mouse_speed.get(), 42);
        speed->setValue(1000);
        QCOMPARE(s.mouse_speed.get(), 100);
        auto* radius = h->find<QSlider>("mouse_radius");
        radius->setValue(0);
        QCOMPARE(s.mouse_radius.get(), 10);
    }

    void return_in_the_key_box_adds_the_key_as_typed() {
        auto* key = h->find<QComboBox>("key_combo");
        auto* list = h->find<QListWidget>("sequence_list");
        QTest::keyClick(key, Qt::Key_Return);
        QCOMPARE(rows_of(list), QStringList{QStringLiteral("[KEY] space (0.10s)")});

        // "s" is the start of a suggestion, and must neither be completed nor replaced by one.
        key->lineEdit()->clear();
        QTest::keyClicks(key, QStringLiteral("s"));
        QTest::keyClick(key, Qt::Key_Return);
        key->lineEdit()->selectAll();
        QTest::keyClicks(key, QStringLiteral("SPACE"));
        QTest::keyClick(key, Qt::Key_Return);
        QCOMPARE(rows_of(list), (QStringList{QStringLiteral("[KEY] space (0.10s)"), QStringLiteral("[KEY] s (0.10s)"),
                                             QStringLiteral("[KEY] SPACE (0.10s)")}));
        QCOMPARE(key->currentText(), QStringLiteral("SPACE"));
        QCOMPARE(key->count(), static_cast<int>(common_keys.size()));  // typed names are not added as suggestions
        QCOMPARE(h->app.sequence().size(), 3u);
    }

    void tab_visits_every_control_in_the_order_of_the_layout() {
        QVERIFY(h->show());
        QVERIFY(QTest::qWaitForWindowActive(&h->window));
        const QStringList expected = {
            // Action Sequence, row by row
            "key_combo", "hold_entry", "Add Key", "click_combo", "click_hold_entry", "Add Click", "sequence_list", "Remove",
            "Clear", "Move Up", "Move Down", "Toggle Important",
            // Controls, top to bottom
            "enable_btn", "cycle_delay", "repeat", "mouse_pattern", "mouse_enabled", "mouse_speed",
            "mouse_radius",
            // Humanization, group by group
            "humanize", "human_dist", "human_delay_mean", "human_delay_std", "dwell_variation",
            "thinking_mean", "thinking_std", "longtail_prob", "longtail_min", "longtail_max",
            "break_prob", "break_min", "break_max",
            // The footer
            "donation_link"};
        QCOMPARE(tab_stops(h->find<QComboBox>("key_combo")), expected);
    }

    void the_keyboard_alone_adds_a_key_and_starts_a_run() {
        QVERIFY(h->show());
        QVERIFY(QTest::qWaitForWindowActive(&h->window));
        // The window opens with the focus in the key box.
        auto* key = h->find<QComboBox>("key_combo");
        QCOMPARE(identity(QApplication::focusWidget()), QStringLiteral("key_combo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);  // select the text
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("tab"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(rows_of(h->find<QListWidget>("sequence_list")), QStringList{QStringLiteral("[KEY] tab (0.10s)")});
        QCOMPARE(key->currentText(), QStringLiteral("tab"));
        // Tab on to the Enable button; Space presses it.
        auto* enable = h->find<QPushButton>("enable_btn");
        for (int i = 0; i < 20 && QApplication::focusWidget() != enable; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), enable);
        QTest::keyClick(enable, Qt::Key_Space);
        QVERIFY(h->app.enabled());
        QTest::keyClick(enable, Qt::Key_Space);
        QVERIFY(!h->app.enabled());
        // Space toggles a focused check box too.
        auto* repeat = h->find<QCheckBox>("repeat");
        repeat->setFocus(Qt::TabFocusReason);
        QTest::keyClick(repeat, Qt::Key_Space);
        QCOMPARE(h->app.settings().repeat.get(), false);
    }

    void return_in_a_hold_entry_adds_nothing() {
        for (const char* name : {"hold_entry", "click_hold_entry"}) {
            QTest::keyClick(h->find<QLineEdit>(name), Qt::Key_Return);
            QTest::keyClick(h->find<QLineEdit>(name), Qt::Key_Enter);
        }
        QCOMPARE(h->find<QListWidget>("sequence_list")->count(), 0);
        QVERIFY(h->app.sequence().empty());
    }

    void bad_input_shows_its_error_dialog_and_keeps_every_text() {
        QVERIFY(h->show());
        struct Case {
            const char* key;
            const char* hold;
            const char* title;
            const char* message;
        };
        const Case cases[] = {
            {"space", "-1", "Invalid duration", "Hold time must be a number >= 0."},
            {"nokey", "0.1", "Invalid key", nullptr},  // the resolver's message, shown unchanged
        };
        for (const Case& c : cases) {
            h->find<QComboBox>("key_combo")->setEditText(QString::fromLatin1(c.key));
            h->find<QLineEdit>("hold_entry")->setText(QString::fromLatin1(c.hold));
            QString title, text;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                title = box->windowTitle();
                text = box->text();
                box->close();
            });
            QTest::keyClick(h->find<QComboBox>("key_combo"), Qt::Key_Return);  // returns when the box is closed
            QCOMPARE(title, QString::fromLatin1(c.title));
            if (c.message) QCOMPARE(text, QString::fromLatin1(c.message));
            QVERIFY(text.contains(QString::fromLatin1(c.key)) || c.message);
            QCOMPARE(h->find<QComboBox>("key_combo")->currentText(), QString::fromLatin1(c.key));
            QCOMPARE(h->find<QLineEdit>("hold_entry")->text(), QString::fromLatin1(c.hold));
        }
        QCOMPARE(h->find<QListWidget>("sequence_list")->count(), 0);
    }

    void add_buttons_add_rows_and_edit_buttons_act_on_the_selected_row() {
        auto* list = h->find<QListWidget>("sequence_list");
        h->button(QStringLiteral("Add Click"))->click();
        QCOMPARE(rows_of(list), QStringList{QStringLiteral("[CLICK] Left (0.05s)")});
        h->find<QComboBox>("click_combo")->setCurrentText(QStringLiteral("Middle"));
        h->find<QLineEdit>("hold_entry")->setText(QStringLiteral("0.25"));
        h->button(QStringLiteral("Add Key"))->click();
        h->button(QStringLiteral("Add Click"))->click();
        QCOMPARE(rows_of(list),
                 (QStringList{QStringLiteral("[CLICK] Left (0.05s)"), QStringLiteral("[KEY] space (0.25s)"),
                              QStringLiteral("[CLICK] Middle (0.05s)")}));
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("[CLICK] Middle (0.05s)"));

        // The user picks the first row with the mouse, marks it and moves it down.
        QVERIFY(h->show());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        h->button(QStringLiteral("Toggle Important"))->click();
        h->button(QStringLiteral("Move Down"))->click();
        QCOMPARE(rows_of(list).at(1), QStringLiteral("[CLICK] Left (0.05s)  ***IMPORTANT***"));
        QCOMPARE(list->selectedItems().first()->text(), rows_of(list).at(1));
        h->button(QStringLiteral("Remove"))->click();
        QCOMPARE(rows_of(list),
                 (QStringList{QStringLiteral("[KEY] space (0.25s)"), QStringLiteral("[CLICK] Middle (0.05s)")}));
        h->button(QStringLiteral("Clear"))->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(h->app.sequence().empty());
    }

    // Every input a screen reader reaches is named from the one table both windows use; the inputs
    // that share a visible label ("Hold (s):", a range's two ends) are told apart.
    void screen_readers_name_every_input_from_the_table_of_spoken_names() {
        const struct {
            const char* object;
            InputField input;
        } inputs[] = {
            {"key_combo", InputField::key_name},
            {"hold_entry", InputField::key_hold},
            {"click_combo", InputField::click_type},
            {"click_hold_entry", InputField::click_hold},
            {"sequence_list", InputField::sequence_list},
            {"cycle_delay", InputField::cycle_delay},
            {"mouse_pattern", InputField::mouse_pattern},
            {"mouse_speed", InputField::mouse_speed},
            {"mouse_radius", InputField::mouse_radius},
            {"human_dist", InputField::distribution},
            {"human_delay_mean", InputField::delay_mean},
            {"human_delay_std", InputField::delay_std},
            {"dwell_variation", InputField::dwell_variation},
            {"thinking_mean", InputField::think_mean},
            {"thinking_std", InputField::think_std},
            {"longtail_prob", InputField::longtail_chance},
            {"longtail_min", InputField::longtail_from},
            {"longtail_max", InputField::longtail_to},
            {"break_prob", InputField::break_chance},
            {"break_min", InputField::break_from},
            {"break_max", InputField::break_to},
        };
        QVERIFY(h->show());
        // Qt on Linux speaks a drop-down box's value as its name and points to the name through a
        // relation; the name it gives is the widget's own, as on the other systems.
        const auto name_of = [](QWidget* w) {
            if (qobject_cast<QComboBox*>(w)) return w->accessibleName();
            QAccessibleInterface* object = QAccessible::queryAccessibleInterface(w);
            return object ? object->text(QAccessible::Name) : QStringLiteral("(no accessible object)");
        };
        const auto expected = [](InputField input) {
            const std::string_view name = spoken_name(input);
            return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        };
        QStringList named;
        for (const auto& c : inputs) {
            auto* w = h->find<QWidget>(c.object);
            QVERIFY2(w, c.object);
            QCOMPARE(name_of(w), expected(c.input));
            named << QString::fromLatin1(c.object);
        }
        auto* key_text = h->find<QComboBox>("key_combo")->lineEdit();
        QCOMPARE(name_of(key_text), expected(InputField::key_name));
        for (const SpokenName& entry : spoken_names)
            QVERIFY2(std::any_of(std::begin(inputs), std::end(inputs), [&](const auto& c) { return c.input == entry.input; }),
                     entry.name.data());

        // No input of the window is left to a guess.
        for (QWidget* w : h->window.findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QListWidget*>(w) || qobject_cast<QSlider*>(w);
            if (!input || w == key_text) continue;
            QVERIFY2(named.contains(w->objectName()),
                     qPrintable(QStringLiteral("%1 (%2) is not in the table")
                                    .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))));
        }
    }

    void enable_button_switches_the_run_look() {
        QVERIFY(h->show());
        auto* button = h->find<QPushButton>("enable_btn");
        auto* status = h->find<QLabel>("status_label");
        QCOMPARE(button->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(button->font().pointSize(), 13);
        QVERIFY(button->font().bold());
        QCOMPARE(status->font().pointSize(), 11);
        QVERIFY(status->font().bold());
        QVERIFY2(button->height() >= 2 * QFontMetrics(button->font()).height(), "two lines high");

        struct Look {
            const char* status;
            const char* status_color;
            const char* button;
            const char* background;
        };
        const Look stopped{"STOPPED", "red", "Enable (F12)", "#4CAF50"};
        const Look running{"RUNNING", "green", "Disable (F12)", "#f44336"};
        auto check = [&](const Look& look) {
            QCOMPARE(status->text(), QString::fromLatin1(look.status));
            QCOMPARE(status->palette().color(QPalette::WindowText), QColor(QString::fromLatin1(look.status_color)));
            QCOMPARE(button->text(), QString::fromLatin1(look.button));
            QCOMPARE(test::background_of(button), QColor(QString::fromLatin1(look.background)));
        };
        check(stopped);
        button->click();  // mouse emulation is on, so a run starts with an empty sequence
        QVERIFY(h->app.enabled());
        check(running);
        button->click();
        QVERIFY(!h->app.enabled());
        check(stopped);
    }

    void close_request_stops_the_run() {
        QVERIFY(h->show());
        h->find<QPushButton>("enable_btn")->click();
        QVERIFY(h->app.enabled());
        QVERIFY(h->window.close());
        QVERIFY(!h->app.enabled());
        QVERIFY(h->app.stop_signal()->is_set());
        QCOMPARE(h->find<QLabel>("status_label")->text(), QStringLiteral("STOPPED"));
        QVERIFY(!h->window.isVisible());
    }

    void panels_keep_their_margins_and_placement() {
        QVERIFY(h->show(1000, 900));
        QWidget* root = h->window.centralWidget();
        auto rect_of = [&](const char* name) {
            const QWidget* w = h->find<QWidget>(name);
            return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
        };
        const QRect heading = rect_of("heading");
        const QRect main_frame = rect_of("main_frame");
        const QRect seq = rect_of("seq_frame");
        const QRect ctrl = rect_of("ctrl_frame");
        const QRect human = rect_of("humanization_frame");
        QCOMPARE(heading.top(), 8);
        QVERIFY(std::abs(heading.center().x() - root->width() / 2) <= 1);
        QCOMPARE(main_frame.top(), heading.bottom() + 1 + 8 + 5);
        QCOMPARE(main_frame.left(), 12);
        QCOMPARE(main_frame.right(), root->width() - 1 - 12);
        QCOMPARE(seq.topLeft(), main_frame.topLeft() + QPoint(0, 5));
        QCOMPARE(ctrl.left(), seq.right() + 1 + 10);
        QCOMPARE(ctrl.right(), main_frame.right());
        QCOMPARE(ctrl.top(), seq.top());
        QCOMPARE(human.top(), seq.bottom() + 1 + 5 + 10);
        QCOMPARE(human.left(), main_frame.left());
        QCOMPARE(human.right(), main_frame.right());
        QCOMPARE(rect_of("tip_label").top(), human.bottom() + 1 + 5 + 5 + 6);

        // The Enable button spans the top block; the status label sits centred under it.
        const QRect button = rect_of("enable_btn");
        const QRect top_block = rect_of("top_ctrl_frame");
        QCOMPARE(button.width(), top_block.width());
        QVERIFY(std::abs(rect_of("status_label").center().x() - button.center().x()) <= 1);
        QCOMPARE(rect_of("status_label").top(), button.bottom() + 1 + 10);
        // The settings area hangs from the top-left corner of its view.
        QCOMPARE(h->find<QWidget>("scrollable_ctrl")->pos(), QPoint(0, 0));
        // The list view and its row of buttons span the panel's five columns.
        const QRect list = rect_of("list_frame");
        const QRect buttons = rect_of("btn_frame");
        QCOMPARE(list.left(), buttons.left());
        QCOMPARE(list.right(), buttons.right());
        QCOMPARE(buttons.top(), list.bottom() + 1 + 10);
    }

    void widening_gives_the_sequence_panel_three_times_the_extra_width() {
        QVERIFY(h->show(1000, 900));
        auto* seq = h->find<QWidget>("seq_frame");
        auto* ctrl = h->find<QWidget>("ctrl_frame");
        auto* area = h->find<QWidget>("scrollable_ctrl");
        QCOMPARE(area->width(), 280);
        const int seq_before = seq->width();
        const int ctrl_before = ctrl->width();
        QVERIFY(seq_before >= 510 && ctrl_before >= 280);  // the columns' minimums, less the panel's margin

        h->resize(1400, 900);
        const int seq_gain = seq->width() - seq_before;
        const int ctrl_gain = ctrl->width() - ctrl_before;
        QCOMPARE(seq_gain + ctrl_gain, 400);
        QVERIFY2(std::abs(seq_gain - 3 * ctrl_gain) <= 3,
                 qPrintable(QStringLiteral("gains %1 and %2").arg(seq_gain).arg(ctrl_gain)));
        QCOMPARE(area->width(), 280);
    }

    void taller_window_grows_only_the_top_row() {
        QVERIFY(h->show(1000, 900));
        const char* names[] = {"seq_frame", "ctrl_frame", "sequence_list", "ctrl_scroll_canvas", "humanization_frame"};
        QList<int> before;
        for (const char* name : names) before << h->find<QWidget>(name)->height();
        const int human_top = h->find<QWidget>("humanization_frame")->y();

        h->resize(1000, 1100);
        for (int i = 0; i < 4; ++i) QCOMPARE(h->find<QWidget>(names[i])->height(), before[i] + 200);
        QCOMPARE(h->find<QWidget>("humanization_frame")->height(), before[4]);
        QCOMPARE(h->find<QWidget>("humanization_frame")->y(), human_top + 200);
    }

    void panels_fit_the_minimum_window() {
        QVERIFY(h->show(900, 760));
        auto* root = h->window.centralWidget();
        for (const char* name : {"seq_frame", "ctrl_frame", "humanization_frame", "tip_label", "donation_link"}) {
            const QWidget* w = h->find<QWidget>(name);
            const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
            QVERIFY2(root->rect().contains(r), name);
        }
        auto* canvas = h->find<QScrollArea>("ctrl_scroll_canvas");
        QVERIFY2(canvas->viewport()->width() >= 280, "the settings area is not cut off at the minimum width");
    }

    void wheel_rule_scrolls_the_settings_area_by_whole_notches_data() {
        QTest::addColumn<QString>("over");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("units");
        const std::pair<int, int> notches[] = {{120, -1}, {-120, 1}, {-360, 3}, {240, -2}, {60, 0}, {-100, 0}};
        for (const QString over : {"settings view", "settings widget", "sequence_list", "humanization_frame"})
            for (const auto& [delta, units] : notches)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(over).arg(delta, 0, 10)))
                    << over << delta << units;
    }

    void wheel_rule_scrolls_the_settings_area_by_whole_notches() {
        QFETCH(QString, over);
        QFETCH(int, delta);
        QFETCH(int, units);
        // A short window leaves the settings area taller than its view.
        h->window.setMinimumSize(0, 0);
        QVERIFY(h->show(900, 620));
        auto* canvas = static_cast<SettingsScrollArea*>(h->find<QScrollArea>("ctrl_scroll_canvas"));
        QScrollBar* bar = canvas->verticalScrollBar();
        QVERIFY2(bar->maximum() >= 6 * canvas->unit(), qPrintable(QString::number(bar->maximum())));
        QCOMPARE(canvas->unit(), canvas->viewport()->height() / 10);
        bar->setValue(bar->maximum() / 2);
        const int start = bar->value();

        QWidget* target = h->window.findChild<QWidget*>(over);
        if (over == QLatin1String("settings view")) target = canvas->viewport();
        if (over == QLatin1String("settings widget")) {
            // Whatever setting shows in the middle of the view, or first under it when the middle
            // falls between two: the turn travels up from it.
            QWidget* area = canvas->widget();
            const QPoint middle = area->mapFrom(canvas->viewport(), canvas->viewport()->rect().center());
            for (int y = middle.y(); !target && y < area->height(); ++y) target = area->childAt(1, y);
            QVERIFY(target);
            QVERIFY(canvas->viewport()->rect().contains(target->mapTo(canvas->viewport(), QPoint(0, 0))));
        }
        test::turn_wheel(target, delta);
        QCOMPARE(bar->value(), start + units * canvas->unit());
    }

    void wheel_rule_adds_up_a_touchpads_pieces_of_a_notch() {
        h->window.setMinimumSize(0, 0);
        QVERIFY(h->show(900, 620));
        auto* canvas = static_cast<SettingsScrollArea*>(h->find<QScrollArea>("ctrl_scroll_canvas"));
        QScrollBar* bar = canvas->verticalScrollBar();
        QVERIFY(bar->maximum() >= 2 * canvas->unit());
        for (int i = 0; i < 8; ++i) test::turn_wheel(canvas->viewport(), -15);
        QCOMPARE(bar->value(), canvas->unit());
    }

    void wheel_over_an_unfocused_drop_down_keeps_its_value() {
        QVERIFY(h->show());
        for (const char* name : {"mouse_pattern", "human_dist", "click_combo"}) {
            auto* combo = h->find<QComboBox>(name);
            const QString before = combo->currentText();
            test::turn_wheel(combo, -120);
            QCOMPARE(combo->currentText(), before);
        }
        auto* speed = h->find<QSlider>("mouse_speed");
        test::turn_wheel(speed, 120);
        QCOMPARE(speed->value(), 15);
    }

    void wheel_over_the_list_also_scrolls_the_list() {
        for (int i = 0; i < 40; ++i) h->button(QStringLiteral("Add Key"))->click();
        QVERIFY(h->show());
        auto* list = h->find<QListWidget>("sequence_list");
        list->scrollToTop();
        auto* bar = h->find<QScrollArea>("ctrl_scroll_canvas")->verticalScrollBar();
        test::turn_wheel(list->viewport(), -120);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        QCOMPARE(bar->value(), 0);  // nothing to scroll while the settings area fits
    }

    void settings_area_starts_at_the_top_and_stays_there_when_it_fits() {
        QVERIFY(h->show(1000, 900));
        auto* canvas = h->find<QScrollArea>("ctrl_scroll_canvas");
        QCOMPARE(canvas->verticalScrollBar()->value(), 0);
        QCOMPARE(canvas->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        test::turn_wheel(canvas->viewport(), -360);
        QCOMPARE(canvas->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
