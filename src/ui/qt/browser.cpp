#include "ui/qt/browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace mivora {

void QtBrowser::open(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https")) return;
    QDesktopServices::openUrl(address);
}

}  // namespace mivora
