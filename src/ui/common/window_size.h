#pragma once

namespace mivora {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window's sizes in device-independent pixels: it opens at 1000x900 and is never made smaller
// than 900x760 by the user.
inline constexpr PixelSize design_initial_size{1000, 900};
inline constexpr PixelSize design_minimum_size{900, 760};

struct WindowSizes {
    PixelSize initial;
    PixelSize minimum;
};

// The initial and minimum sizes in device pixels on a screen of `dpi` whose area available to
// windows is `available` device pixels: the design sizes scaled, but never larger than the
// available area, so that the window never opens or stays larger than its screen. What no longer
// fits scrolls inside the window.
WindowSizes window_sizes(PixelSize available, int dpi);

}  // namespace mivora
