#include "ui/qt/about_dialog.h"

#include "ui/common/texts.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/weighted_grid.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

namespace mivora {

QString eula_display_text() {
    return QString::fromStdString(texts::eula_display_text());
}

QDialog* show_eula(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("eula_dialog"));
    dialog->setWindowTitle(QString::fromStdString(texts::about_title()));
    dialog->resize(layout::about_initial_size.width, layout::about_initial_size.height);
    dialog->setMinimumSize(layout::about_minimum_size.width, layout::about_minimum_size.height);
    dialog->setWindowModality(Qt::ApplicationModal);

    auto* stack = new WeightedGrid(dialog);
    stack->set_column(0, 1);
    stack->set_row(0, 1);

    auto* frame = new QWidget(dialog);
    auto* frame_grid = new WeightedGrid(frame);
    frame_grid->setContentsMargins(12, 12, 12, 12);
    frame_grid->set_column(0, 1);
    frame_grid->set_row(0, 1);
    auto* text = new QPlainTextEdit(frame);
    text->setObjectName(QStringLiteral("eula_text"));
    text->setFont(ui_font(layout::agreement_font));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->document()->setDocumentMargin(8);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPlainText(eula_display_text());
    text->setReadOnly(true);
    frame_grid->add(text, 0, 0, Place::filling);
    stack->stack(frame, Place::filling);

    auto* buttons = new QWidget(dialog);
    auto* button_grid = new WeightedGrid(buttons);
    button_grid->setContentsMargins(0, 10, 0, 10);
    button_grid->set_column(0, 1);
    auto* close = new QPushButton(qt_text(texts::close_button), buttons);
    close->setAutoDefault(false);
    close->setFixedWidth(button_width(close, 12));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    button_grid->add(close, 0, 0, Place::centred);
    stack->stack(buttons, Place::full_width);

    dialog->show();
    return dialog;
}

}  // namespace mivora
