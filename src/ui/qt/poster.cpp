#include "ui/qt/poster.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace mivora {

void QtPoster::post(std::function<void()> call) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

}  // namespace mivora
