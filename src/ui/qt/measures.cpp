#include "ui/qt/measures.h"

#include "ui/common/measures.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace mivora {
namespace {

// The text's share of a width in characters; the style adds its frame around it.
int text_width(const QWidget* widget, int chars) {
    return width_in_chars(chars, QFontMetrics(widget->font()).averageCharWidth(), 0);
}

QSize button_size(const QPushButton* button, QSize content) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    if (button->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, button);
}

}  // namespace

QFont ui_font(const char* family, int points, bool bold, bool underline) {
    QFont font(QString::fromLatin1(family), points, bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

QFont ui_font(const layout::FontRole& role) {
    QFont font(QString::fromUtf8(role.family.data(), static_cast<qsizetype>(role.family.size())), role.points,
               role.bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(role.underline);
    return font;
}

int entry_width(const QLineEdit* entry, int chars) {
    // QLineEdit keeps a fixed margin of 2 pixels each side of its text inside the frame.
    constexpr int text_margin = 2;
    QStyleOptionFrame opt;
    opt.initFrom(entry);
    opt.lineWidth = entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, entry) : 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins text = entry->textMargins();
    const QMargins contents = entry->contentsMargins();
    const QSize content(
        text_width(entry, chars) + 2 * text_margin + text.left() + text.right() + contents.left() + contents.right(),
        QFontMetrics(entry->font()).height());
    return entry->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, content, entry).width();
}

int combo_width(const QComboBox* combo, int chars) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QSize content(text_width(combo, chars), QFontMetrics(combo->font()).height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, content, combo).width();
}

int button_width(const QPushButton* button, int chars) {
    return button_size(button, {text_width(button, chars), QFontMetrics(button->font()).height()}).width();
}

int button_height(const QPushButton* button, int lines) {
    const QFontMetrics fm(button->font());
    return button_size(button, {fm.horizontalAdvance(button->text()), height_in_lines(lines, fm.height(), 0)}).height();
}

}  // namespace mivora
