#include "ui/qt/sequence_panel.h"

#include "frontend/commands.h"
#include "model/options.h"
#include "sequence/key_names.h"
#include "ui/common/texts.h"
#include "ui/qt/accessible_names.h"
#include "ui/qt/bindings.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/weighted_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace mivora {
namespace {


// The list view asks for the height of 16 rows; the grid gives it more or less as the window allows.
class SequenceList final : public QListWidget {
public:
    explicit SequenceList(QWidget* parent) : QListWidget(parent) {}

    QSize sizeHint() const override {
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.features |= QStyleOptionViewItem::HasDisplay;
        opt.text = QStringLiteral("X");
        const int row = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height();
        return {QListWidget::sizeHint().width(), layout::list_lines * row + 2 * frameWidth()};
    }
};

QPushButton* command_button(const QString& text, QWidget* parent, Commands& commands, void (Commands::*command)()) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [&commands, command] { (commands.*command)(); });
    return button;
}

QLineEdit* hold_entry(const char* name, std::string_view text, QWidget* parent) {
    auto* entry = new QLineEdit(qt_text(text), parent);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setFixedWidth(entry_width(entry, 8));
    return entry;
}

QComboBox* key_name_box(QWidget* parent, Commands& commands) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("key_combo"));
    combo->setEditable(true);
    // Typed names stay exactly as typed: no completion, and Return never adds the text as an item.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view name : common_keys) combo->addItem(QString::fromLatin1(name.data(), name.size()));
    combo->setEditText(qt_text(texts::initial_key));
    set_char_width(combo, 14, false);
    ignore_wheel_unless_focused(combo);
    QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, combo, [&commands] { commands.add_key(); });
    return combo;
}

QWidget* list_area(QListWidget*& sequence_list, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("list_frame"));
    auto* grid = new WeightedGrid(frame);
    grid->set_column(0, 1);
    grid->set_row(0, 1);
    sequence_list = new SequenceList(frame);
    sequence_list->setObjectName(QStringLiteral("sequence_list"));
    sequence_list->setSelectionMode(QAbstractItemView::SingleSelection);
    sequence_list->setFont(ui_font(layout::list_font));
    sequence_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sequence_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    name_for_screen_readers(sequence_list, InputField::sequence_list);
    grid->add(sequence_list, 0, 0, Place::filling);
    return frame;
}

QWidget* button_row(Commands& commands, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("btn_frame"));
    auto* grid = new WeightedGrid(frame);
    const std::pair<std::string_view, void (Commands::*)()> buttons[] = {
        {texts::remove_button, &Commands::remove_action},
        {texts::clear_button, &Commands::clear_sequence},
        {texts::move_up_button, &Commands::move_up},
        {texts::move_down_button, &Commands::move_down},
        {texts::toggle_important_button, &Commands::toggle_important},
    };
    int column = 0;
    for (const auto& [text, command] : buttons) {
        grid->set_column(column, 1);
        grid->add(command_button(qt_text(text), frame, commands, command), 0, column, Place::full_width,
                  horizontal(2, 2));
        ++column;
    }
    return frame;
}

}  // namespace

SequencePanel build_sequence_panel(Commands& commands, QWidget* parent) {
    SequencePanel panel{};
    panel.frame = new QGroupBox(qt_text(texts::sequence_title), parent);
    panel.frame->setObjectName(QStringLiteral("seq_frame"));
    auto* grid = new WeightedGrid(panel.frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->set_column(1, 1);
    grid->set_row(2, 1);
    QWidget* f = panel.frame;

    panel.key_combo = key_name_box(f, commands);
    grid->add(label_for(qt_text(texts::key_name_label), panel.key_combo, f), 0, 0, Place::left);
    name_for_screen_readers(panel.key_combo, InputField::key_name);
    grid->add(panel.key_combo, 0, 1, Place::full_width, horizontal(5, 5));
    panel.hold_entry = hold_entry("hold_entry", texts::initial_key_hold, f);
    grid->add(label_for(qt_text(texts::hold_label), panel.hold_entry, f), 0, 2, Place::left);
    // Two entries share the label text; a screen reader must tell them apart.
    name_for_screen_readers(panel.hold_entry, InputField::key_hold);
    grid->add(panel.hold_entry, 0, 3, Place::centred, horizontal(5, 5));
    auto* add_key = command_button(qt_text(texts::add_key_button), f, commands, &Commands::add_key);
    add_key->setFixedWidth(button_width(add_key, 10));
    grid->add(add_key, 0, 4, Place::centred, horizontal(5, 0));

    const Margins row1 = vertical(8, 0);
    panel.click_combo = new QComboBox(f);
    panel.click_combo->setObjectName(QStringLiteral("click_combo"));
    for (const auto& button : OptionNames<MouseButton>::table) panel.click_combo->addItem(qt_text(button.name));
    set_char_width(panel.click_combo, 12, false);
    ignore_wheel_unless_focused(panel.click_combo);
    grid->add(label_for(qt_text(texts::click_label), panel.click_combo, f), 1, 0, Place::left, row1);
    name_for_screen_readers(panel.click_combo, InputField::click_type);
    grid->add(panel.click_combo, 1, 1, Place::full_width, horizontal(5, 5) + row1);
    panel.click_hold_entry = hold_entry("click_hold_entry", texts::initial_click_hold, f);
    grid->add(label_for(qt_text(texts::hold_label), panel.click_hold_entry, f), 1, 2, Place::left, row1);
    name_for_screen_readers(panel.click_hold_entry, InputField::click_hold);
    grid->add(panel.click_hold_entry, 1, 3, Place::centred, horizontal(5, 5) + row1);
    auto* add_click = command_button(qt_text(texts::add_click_button), f, commands, &Commands::add_click);
    add_click->setFixedWidth(button_width(add_click, 10));
    grid->add(add_click, 1, 4, Place::centred, horizontal(5, 0) + row1);

    grid->add(list_area(panel.sequence_list, f), 2, 0, Place::filling, vertical(10, 10), 1, 5);
    grid->add(button_row(commands, f), 3, 0, Place::full_width, {}, 1, 5);
    return panel;
}

}  // namespace mivora
