#include "ui/qt/humanization_panel.h"

#include "model/settings.h"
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
    void entry(std::string_view label, NumberSetting& setting, const char* name, InputField input) {
        QLineEdit* value = bound_entry(setting, name, layout::humanization_entry_chars, box_);
        row(label, value, Place::left, horizontal(5, 5));
        name_for_screen_readers(value, input);
    }
    void range(std::string_view label, NumberSetting& low, const char* low_name, InputField low_input, NumberSetting& high,
               const char* high_name, InputField high_input, const char* frame_name) {
        auto* frame = new QWidget(box_);
        frame->setObjectName(QString::fromLatin1(frame_name));
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QLineEdit* from = bound_entry(low, low_name, layout::humanization_range_chars, frame);
        QLineEdit* to = bound_entry(high, high_name, layout::humanization_range_chars, frame);
        name_for_screen_readers(from, low_input);
        name_for_screen_readers(to, high_input);
        layout->addWidget(from);
        layout->addWidget(new QLabel(qt_text(texts::range_separator), frame));
        layout->addWidget(to);
        row(label, frame, Place::left, {});
    }

private:
    QGroupBox* box_;
    WeightedGrid* grid_;
    int row_ = 0;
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

    Group delays(texts::delays_title, panel);
    QComboBox* distribution = bound_choice(s.human_dist, "human_dist", delays.box());
    set_char_width(distribution, layout::humanization_choice_chars, false);
    delays.row(texts::distribution_label, distribution, Place::full_width, horizontal(5, 5));
    name_for_screen_readers(distribution, InputField::distribution);
    delays.entry(texts::delay_mean_label, s.human_delay_mean, "human_delay_mean", InputField::delay_mean);
    delays.entry(texts::delay_std_label, s.human_delay_std, "human_delay_std", InputField::delay_std);

    Group timing(texts::timing_title, panel);
    timing.entry(texts::dwell_label, s.dwell_variation, "dwell_variation", InputField::dwell_variation);
    timing.entry(texts::think_mean_label, s.thinking_mean, "thinking_mean", InputField::think_mean);
    timing.entry(texts::think_std_label, s.thinking_std, "thinking_std", InputField::think_std);

    Group pauses(texts::pauses_title, panel);
    pauses.entry(texts::longtail_chance_label, s.longtail_prob, "longtail_prob", InputField::longtail_chance);
    pauses.range(texts::longtail_range_label, s.longtail_min, "longtail_min", InputField::longtail_from, s.longtail_max,
                 "longtail_max", InputField::longtail_to, "range_frame");
    pauses.entry(texts::break_chance_label, s.break_prob, "break_prob", InputField::break_chance);
    pauses.range(texts::break_range_label, s.break_min, "break_min", InputField::break_from, s.break_max, "break_max",
                 InputField::break_to, "break_frame");

    int column = 0;
    for (const Group* group : {&delays, &timing, &pauses})
        grid->add(group->box(), 1, column++, Place::filling, horizontal(5, 5));
    return panel;
}

}  // namespace mivora
