#pragma once

#include <QSize>

class QWidget;

namespace mivora {

// What it costs Qt to paint the window, kept down where Qt's defaults cost more than the painting:
// dragging the window's edge repaints the whole window at every step.

// Qt's raster painter hands every tall fill or blend to the global thread pool in slices of 64 rows
// and waits for them. For a window of this size the hand-offs cost more than the work they share
// (on a 2-core machine a resize step spent a third of its CPU waking pool threads); with one pool
// thread the slices run one after another at a fraction of the cost. Mivora uses the pool for
// nothing else. Call once the application exists.
void paint_on_one_pool_thread();

// Keeps the window's backing store a size ahead of the window, so that dragging its edge outwards
// paints into memory that is already there.
//
// Qt's X11 backing store takes a new shared-memory image each time the window grows past the one it
// has, and keeps an image while the window needs more than half of it. Growing a few pixels at a
// time, as a drag does, every step would take a fresh image, and the first paint into its fresh pages
// costs more than the paint itself (twice as much on a virtual machine). With room reserved ahead, a
// drag takes a new image only now and then.
class BackingStoreRoom {
public:
    // Called from the window's resize event with its new size.
    void window_resized(QWidget& window, QSize size);

private:
    qint64 reserved_area_ = 0;
};

}  // namespace mivora
