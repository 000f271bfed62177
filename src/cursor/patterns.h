#pragma once

#include "platform/input.h"

#include <cstdint>

namespace mivora {

// What a mouse run keeps from tick to tick, whatever the pattern: the start point, the circle's
// angle and the square's step count.
struct PatternState {
    Point center;
    double angle = 0.0;
    std::int64_t step_count = 0;
};

// One step of the random walk from `current` by (dx, dy), kept on `monitor`.
Point random_walk_step(Point current, std::int64_t dx, std::int64_t dy, Rect monitor);

// Advances the angle by speed / radius and returns the point on the circle, truncated toward zero.
Point circle_step(PatternState& state, int speed, int radius);

// Advances the step count and returns the point at distance step_count * speed along the square's
// outline, clockwise from its top-left corner.
Point square_step(PatternState& state, int speed, int radius);

}  // namespace mivora
