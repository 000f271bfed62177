#include "ui/common/window_size.h"

#include <algorithm>
#include <cmath>

namespace mivora {
namespace {

// A window narrower or shorter than this cannot show even its title bar and a scroll bar; a screen
// that small is not one a user works on, and the window keeps this much whatever the screen says.
constexpr int smallest_room = 100;

int scaled(int designed, double scale) {
    return static_cast<int>(std::lround(designed * scale));
}

// The initial and minimum extents in one direction.
struct Extent {
    int initial;
    int minimum;
};

Extent fit(int initial, int minimum, int available, int frame, double scale) {
    Extent e{scaled(initial, scale), scaled(minimum, scale)};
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
    const Extent w = fit(initial.width, minimum.width, available.width, frame.width, scale);
    const Extent h = fit(initial.height, minimum.height, available.height, frame.height, scale);
    return {{w.initial, h.initial}, {w.minimum, h.minimum}};
}

}  // namespace mivora
