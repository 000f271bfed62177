#pragma once

namespace mivora {

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The native Windows window speaks of device pixels; the sizes are the same kind of thing.
using PixelSize = WindowSize;

// The main window's sizes as designed, in pixels at 96 DPI: it opens at the first and never
// shrinks below the second when the screen has room for them.
inline constexpr WindowSize designed_initial_size{1000, 900};
inline constexpr WindowSize designed_minimum_size{900, 760};

struct WindowSizes {
    WindowSize initial;
    WindowSize minimum;
    friend bool operator==(const WindowSizes&, const WindowSizes&) = default;
};

// The sizes a window opens with and may shrink to on a screen whose free area (the screen less its
// panels and docks) is `available`; `frame` is what the window system draws around the window's
// content (title bar, borders). The designed sizes are multiplied by `scale` (the screen's pixels per
// designed pixel; 1 where the toolkit already scales, as Qt does); `available`, `frame` and the
// result are in the screen's pixels. Neither size exceeds the room the frame leaves on the screen,
// so the whole window, title bar included, can always be seen and moved; the content that no longer
// fits must scroll. A free area of zero or less in a direction means the screen is not known: that
// direction keeps its designed size.
WindowSizes fit_window(WindowSize initial, WindowSize minimum, WindowSize available, WindowSize frame = {},
                       double scale = 1.0);

// The same rule for a window that sizes its client area in device pixels on a screen of `dpi`
// whose area left for the client (the free area less the frame) is `available`: the designed sizes
// scaled by dpi/96 (rounded as `scaled` in measures.h rounds), fitted as fit_window fits them. Where
// nothing at all is available in a direction the result is zero in that direction, so the caller
// can tell that the monitor gave no work area.
WindowSizes window_sizes(PixelSize available, int dpi);

}  // namespace mivora
