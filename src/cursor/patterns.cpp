#include "cursor/patterns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mivora {
namespace {

int to_int_clamped(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int truncate_to_int(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// (a * b) mod m for non-negative a, b below m, without overflow for any int64 m.
std::int64_t mul_mod(std::int64_t a, std::int64_t b, std::int64_t m) {
    std::int64_t result = 0;
    while (b > 0) {
        if (b & 1) result = (result + a) % m;
        a = (a * 2) % m;
        b >>= 1;
    }
    return result;
}

}  // namespace

Point random_walk_step(Point current, std::int64_t dx, std::int64_t dy, Rect monitor) {
    const std::int64_t left = monitor.x;
    const std::int64_t top = monitor.y;
    const std::int64_t right = left + std::max(1, monitor.width) - 1;
    const std::int64_t bottom = top + std::max(1, monitor.height) - 1;
    return {to_int_clamped(std::clamp<std::int64_t>(current.x + dx, left, right)),
            to_int_clamped(std::clamp<std::int64_t>(current.y + dy, top, bottom))};
}

Point circle_step(PatternState& state, int speed, int radius) {
    state.angle += static_cast<double>(speed) / radius;
    return {truncate_to_int(state.center.x + radius * std::cos(state.angle)),
            truncate_to_int(state.center.y + radius * std::sin(state.angle))};
}

Point square_step(PatternState& state, int speed, int radius) {
    const std::int64_t r = radius;
    const std::int64_t side = 2 * r;
    const std::int64_t perimeter = 4 * side;
    ++state.step_count;
    const std::int64_t s = mul_mod(state.step_count % perimeter, speed % perimeter, perimeter);
    const std::int64_t cx = state.center.x;
    const std::int64_t cy = state.center.y;
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (s < side) {
        x = cx - r + s, y = cy - r;
    } else if (s < 2 * side) {
        x = cx + r, y = cy - r + (s - side);
    } else if (s < 3 * side) {
        x = cx + r - (s - 2 * side), y = cy + r;
    } else {
        x = cx - r, y = cy + r - (s - 3 * side);
    }
    return {to_int_clamped(x), to_int_clamped(y)};
}

}  // namespace mivora
