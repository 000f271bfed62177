#include "ui/common/window_size.h"

#include "ui/common/measures.h"

#include <algorithm>
#include <cmath>

namespace mivora {
namespace {

// A window narrower or shorter than this cannot show even its title bar and a scroll bar; a screen
// that small is not one a user works on, and the window keeps this much whatever the screen says.
constexpr int smallest_room = 100;

int scaled_by(int designed, double scale) {
    return static_cast<int>(std::lround(designed * scale));
}

// The initial and minimum extents in one direction.
struct Extent {
    int initial;
    int minimum;
};

// The one rule, on extents already in the screen's pixels.
Extent fit(Extent e, int available, int frame) {
    if (available > 0) {
        const int room = std::max(smallest_room, available - frame);
        e.initial = std::min(e.initial, room);
        e.minimum = std::min(e.minimum, room);
    }
    e.minimum = std::min(e.minimum, e.initial);
    return e;
}

}  // namespace

WindowSizes fit_window(WindowSize initial, WindowSize minimum, WindowSize available, WindowSize frame, double scale) {
    if (!(scale > 0)) scale = 1.0;
    const Extent w = fit({scaled_by(initial.width, scale), scaled_by(minimum.width, scale)}, available.width, frame.width);
    const Extent h =
        fit({scaled_by(initial.height, scale), scaled_by(minimum.height, scale)}, available.height, frame.height);
    return {{w.initial, h.initial}, {w.minimum, h.minimum}};
}

WindowSizes window_sizes(PixelSize available, int dpi) {
    Extent w = fit({scaled(designed_initial_size.width, dpi), scaled(designed_minimum_size.width, dpi)},
                   available.width, 0);
    Extent h = fit({scaled(designed_initial_size.height, dpi), scaled(designed_minimum_size.height, dpi)},
                   available.height, 0);
    if (available.width <= 0) w = {0, 0};
    if (available.height <= 0) h = {0, 0};
    return {{w.initial, h.initial}, {w.minimum, h.minimum}};
}

}  // namespace mivora
