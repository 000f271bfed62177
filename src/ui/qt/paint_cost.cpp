#include "ui/qt/paint_cost.h"

#include <QBackingStore>
#include <QThreadPool>
#include <QWidget>

#include <cmath>

namespace mivora {
namespace {

// Room for the window to grow by a fifth each way: the image stays less than twice what the window
// needs, so Qt keeps it.
constexpr double headroom = 1.2;

qint64 area(QSize size) {
    return qint64{size.width()} * size.height();
}

}  // namespace

void paint_on_one_pool_thread() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void BackingStoreRoom::window_resized(QWidget& window, QSize size) {
    QBackingStore* store = window.backingStore();
    if (store == nullptr || size.isEmpty()) return;
    // Still room enough, and not so much that Qt would give the image up.
    if (reserved_area_ >= area(size) && reserved_area_ < 2 * area(size)) return;
    const QSize room(static_cast<int>(std::ceil(size.width() * headroom)),
                     static_cast<int>(std::ceil(size.height() * headroom)));
    store->resize(room);
    store->resize(size);
    reserved_area_ = area(room);
}

}  // namespace mivora
