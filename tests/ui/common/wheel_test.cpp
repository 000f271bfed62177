#include "ui/common/wheel.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

TEST(WheelSteps, one_step_per_whole_notch_against_the_turn_truncated_toward_zero) {
    const struct {
        int delta;
        int steps;
    } cases[] = {{120, -1}, {-120, 1}, {240, -2}, {-360, 3}, {119, 0}, {-119, 0}, {0, 0}, {239, -1}, {-241, 2}};
    for (const auto& c : cases) EXPECT_EQ(wheel_steps(c.delta), c.steps) << "delta " << c.delta;
}

}  // namespace
}  // namespace mivora
