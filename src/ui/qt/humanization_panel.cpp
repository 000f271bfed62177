#include "ui/qt/humanization_panel.h"

#include "model/settings.h"
#include "ui/common/humanization_rows.h"
#include "ui/common/texts.h"
#include "ui/qt/accessible_names.h"
#include "ui/qt/bindings.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/weighted_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace mivora {
namespace {

constexpr Margins lower_row = vertical(6, 0);

// A labelled group: labels in column 0, value widgets in column 1, which takes the spare width.
class Group {
public:
    // A group box title takes "&" as a shortcut mark; "&&" shows the character itself.
    Group(std::string_view title, QWidget* parent)
        : box_(new QGroupBox(qt_text(title).replace(QLatin1Char('&'), QLatin1String("&&")), parent)) {
        // Qt would name a group box inside another by the outer one's title.
        set_accessible_name(box_, qt_text(title));
        grid_ = new WeightedGrid(box_);
        grid_->setContentsMargins(8, 8, 8, 8);
        grid_->set_column(1, 1);
    }

    QGroupBox* box() const { return box_; }

    // Adds a row; every row but the first keeps a gap of 6 above it.
    void row(std::string_view label, QWidget* value, Place place, Margins value_margins) {
        const Margins gap = row_ == 0 ? Margins{} : lower_row;
        grid_->add(label_for(qt_text(label), value, box_), row_, 0, Place::left, gap);
        grid_->add(value, row_, 1, place, value_margins + gap);
        ++row_;
    }
    // Adds the row's controls, each bound to its setting and named for screen readers.
    void add(const humanization::Row& row, Settings& s) {
        switch (row.kind) {
            case humanization::RowKind::choice: {
                QComboBox* value = bound_choice(s.*row.value.choice, object_name(row.value).c_str(), box_);
                set_char_width(value, layout::humanization_choice_chars, false);
                this->row(row.label, value, Place::full_width, horizontal(5, 5));
                name_for_screen_readers(value, row.value.input);
                break;
            }
            case humanization::RowKind::entry: {
                QLineEdit* value = bound_entry(s.*row.value.number, object_name(row.value).c_str(),
                                               layout::humanization_entry_chars, box_);
                this->row(row.label, value, Place::left, horizontal(5, 5));
                name_for_screen_readers(value, row.value.input);
                break;
            }
            case humanization::RowKind::range: {
                auto* frame = new QWidget(box_);
                frame->setObjectName(qt_text(row.frame));
                auto* layout = new QHBoxLayout(frame);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(0);
                QLineEdit* from = bound_entry(s.*row.value.number, object_name(row.value).c_str(),
                                              layout::humanization_range_chars, frame);
                QLineEdit* to = bound_entry(s.*row.upper.number, object_name(row.upper).c_str(),
                                            layout::humanization_range_chars, frame);
                name_for_screen_readers(from, row.value.input);
                name_for_screen_readers(to, row.upper.input);
                layout->addWidget(from);
                layout->addWidget(new QLabel(qt_text(texts::range_separator), frame));
                layout->addWidget(to);
                this->row(row.label, frame, Place::left, {});
                break;
            }
        }
    }

private:
    QGroupBox* box_;
    WeightedGrid* grid_;
    int row_ = 0;

    static std::string object_name(const humanization::Field& field) { return std::string(field.name); }
};

}  // namespace

QGroupBox* build_humanization_panel(Settings& s, QWidget* parent) {
    auto* panel = new QGroupBox(qt_text(texts::humanization_title), parent);
    panel->setObjectName(QStringLiteral("humanization_frame"));
    auto* grid = new WeightedGrid(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    for (int column = 0; column < layout::humanization_groups; ++column) grid->set_column(column, 1);

    QCheckBox* humanize =
        bound_check(qt_text(texts::humanize_check), s.humanize, "humanize", panel);
    humanize->setFont(ui_font(layout::humanize_check_font));
    grid->add(humanize, 0, 0, Place::left, vertical(0, 10), 1, 3);

    int column = 0;
    for (const humanization::Group& rows : humanization::groups) {
        Group group(rows.title, panel);
        for (const humanization::Row& row : rows.rows) group.add(row, s);
        grid->add(group.box(), 1, column++, Place::filling, horizontal(5, 5));
    }
    return panel;
}

}  // namespace mivora
