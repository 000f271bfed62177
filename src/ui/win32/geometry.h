#pragma once

#include <windows.h>

#include <algorithm>

namespace mivora {

// Where a control sits in its cell once the cell's margins are taken off: at its natural size
// against the left edge or in the middle, or stretched across, or both ways.
enum class Place { left, centred, full_width, filling };

// Space outside a control, inside its cell, in device pixels.
struct Margins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline RECT rect_of(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}
inline int width_of(const RECT& r) {
    return r.right - r.left;
}
inline int height_of(const RECT& r) {
    return r.bottom - r.top;
}
inline RECT inset(const RECT& r, int left, int top, int right, int bottom) {
    return {r.left + left, r.top + top, std::max(r.left + left, r.right - right),
            std::max(r.top + top, r.bottom - bottom)};
}

// The rectangle of a control of natural size `natural` in `cell`; vertically it is centred unless
// it fills the cell.
inline RECT placed(const RECT& cell, SIZE natural, Place place, Margins m = {}) {
    const RECT room = inset(cell, m.left, m.top, m.right, m.bottom);
    const bool across = place == Place::full_width || place == Place::filling;
    const int w = across ? width_of(room) : std::min<int>(natural.cx, width_of(room));
    const int h = place == Place::filling ? height_of(room) : std::min<int>(natural.cy, height_of(room));
    int x = room.left;
    if (place == Place::centred) x += (width_of(room) - w) / 2;
    const int y = room.top + (place == Place::filling ? 0 : (height_of(room) - h) / 2);
    return rect_of(x, y, w, h);
}

// Moves a control to `r`, shifted up by `scroll` (the window's own vertical scroll position).
inline void move_to(HWND control, const RECT& r, int scroll = 0) {
    SetWindowPos(control, nullptr, r.left, r.top - scroll, width_of(r), height_of(r), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace mivora
