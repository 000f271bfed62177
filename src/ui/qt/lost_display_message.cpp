#include "ui/qt/lost_display_message.h"

#include "platform/lost_display.h"

#include <QString>
#include <QtGlobal>

namespace mivora {
namespace {

QtMessageHandler previous_handler = nullptr;

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's xcb plugin says this, in two wordings, just before it calls exit().
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) exit_on_lost_display();
    if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

void exit_quietly_when_qt_loses_the_display() {
    if (previous_handler == nullptr) previous_handler = qInstallMessageHandler(&on_qt_message);
}

}  // namespace mivora
