#include "ui/qt/footer.h"

#include "frontend/commands.h"
#include "model/build_info.h"
#include "ui/common/texts.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/weighted_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <functional>

namespace mivora {
namespace {

// The donation link: a label that opens its page on the press of the left button, not on its
// release, and from the keyboard: Tab reaches it last, and Return or Space opens the page.
class LinkLabel final : public QLabel {
public:
    LinkLabel(const QString& text, std::function<void()> open, QWidget* parent)
        : QLabel(text, parent), open_(std::move(open)) {
        setFocusPolicy(Qt::TabFocus);
        forget_being_a_plain_label();
    }

    void open() { open_(); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) open_();
        QLabel::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                open_();
                return;
            default:
                QLabel::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }

private:
    // Qt describes a widget to screen readers while it is still being made, when it is a plain label
    // yet; that description is dropped, so that the next one asked for is the link's.
    void forget_being_a_plain_label() {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(this);
        if (told != nullptr && told->role() != QAccessible::Link)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
    }

    std::function<void()> open_;
};

// What a screen reader is told of the link: a link, named by its text, that can be pressed.
class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const LinkLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<LinkLabel*>(widget())->open();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* link_accessible(const QString&, QObject* object) {
    if (auto* link = dynamic_cast<LinkLabel*>(object)) return new LinkAccessible(link);
    return nullptr;
}

// Once, before the first link is made.
void describe_links_to_screen_readers() {
    static const bool installed = [] {
        QAccessible::installFactory(link_accessible);
        return true;
    }();
    (void)installed;
}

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
        QFontMetrics(tip->font()).boundingRect(QRect(0, 0, layout::tip_wrap_width, 100000), Qt::TextWordWrap, tip->text());
    const QMargins m = tip->contentsMargins();
    tip->setFixedWidth(std::min(layout::tip_wrap_width, lines.width()) + m.left() + m.right() + 2 * tip->margin());
    return tip;
}

}  // namespace

void build_footer(WeightedGrid& stack, Commands& commands) {
    QWidget* parent = stack.parentWidget();
    stack.stack(tip_line(parent), Place::centred, vertical(6, 6));

    auto* notice = new QLabel(from_view(APP_COPYRIGHT), parent);
    notice->setObjectName(QStringLiteral("notice_label"));
    notice->setFont(ui_font(layout::notice_font));
    set_text_color(notice, "gray");
    stack.stack(notice, Place::centred, vertical(0, 2));

    describe_links_to_screen_readers();
    auto* link = new LinkLabel(
        from_view(DONATION_ADDRESS), [&commands] { commands.open_donation_page(); }, parent);
    link->setObjectName(QStringLiteral("donation_link"));
    link->setFont(ui_font(layout::link_font));
    set_text_color(link, "blue");
    link->setCursor(Qt::PointingHandCursor);
    stack.stack(link, Place::centred, vertical(0, 6));
}

}  // namespace mivora
