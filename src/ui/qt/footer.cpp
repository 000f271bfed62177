#include "ui/qt/footer.h"

#include "app/commands.h"
#include "model/build_info.h"
#include "ui/common/texts.h"
#include "ui/qt/measures.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/weighted_grid.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace mivora {
namespace {

constexpr int tip_wrap_width = 900;

// A label that acts on the press of the left button, not on its release.
class PressLabel final : public QLabel {
public:
    PressLabel(const QString& text, std::function<void()> on_press, QWidget* parent)
        : QLabel(text, parent), on_press_(std::move(on_press)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) on_press_();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> on_press_;
};

void set_text_color(QLabel* label, const char* color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(color)));
    label->setPalette(palette);
}

QString from_view(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tip wraps at 900 pixels and is as wide as its longest line.
QLabel* tip_line(QWidget* parent) {
    auto* tip = new QLabel(qt_text(texts::tip_line), parent);
    tip->setObjectName(QStringLiteral("tip_label"));
    tip->setWordWrap(true);
    set_text_color(tip, "gray");
    const QRect lines =
        QFontMetrics(tip->font()).boundingRect(QRect(0, 0, tip_wrap_width, 100000), Qt::TextWordWrap, tip->text());
    const QMargins m = tip->contentsMargins();
    tip->setFixedWidth(std::min(tip_wrap_width, lines.width()) + m.left() + m.right() + 2 * tip->margin());
    return tip;
}

}  // namespace

void build_footer(WeightedGrid& stack, Commands& commands) {
    QWidget* parent = stack.parentWidget();
    stack.stack(tip_line(parent), Place::centred, vertical(6, 6));

    auto* notice = new QLabel(from_view(APP_COPYRIGHT), parent);
    notice->setObjectName(QStringLiteral("notice_label"));
    notice->setFont(ui_font("Segoe UI", 8));
    set_text_color(notice, "gray");
    stack.stack(notice, Place::centred, vertical(0, 2));

    auto* link = new PressLabel(
        from_view(DONATION_ADDRESS), [&commands] { commands.open_donation_page(); }, parent);
    link->setObjectName(QStringLiteral("donation_link"));
    link->setFont(ui_font("Segoe UI", 8, false, true));
    set_text_color(link, "blue");
    link->setCursor(Qt::PointingHandCursor);
    stack.stack(link, Place::centred, vertical(0, 6));
}

}  // namespace mivora
