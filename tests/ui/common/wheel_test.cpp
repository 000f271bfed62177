#include "ui/common/wheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace mivora {
namespace {

TEST(WheelSteps, one_step_against_the_turn_per_120_units_in_any_number_of_pieces) {
    const struct {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> steps;  // after each delta
    } cases[] = {
        {"one notch away", {120}, {-1}},
        {"one notch toward", {-120}, {1}},
        {"two notches at once", {-240}, {2}},
        {"a notch in thirds", {40, 40, 40}, {0, 0, -1}},
        {"a notch in eighths", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, -1}},
        {"pieces across notches", {100, 100, 100, -20}, {0, -1, -1, 0}},
        {"more than a notch carries its remainder", {170, 70}, {-1, -1}},
        // Without the reset, 100 − 40 − 80 would be −20: no step at all.
        {"a turn the other way starts afresh", {100, -40, -80}, {0, 0, 1}},
        {"and back again", {-60, 90, 30}, {0, 0, -1}},
        {"nothing", {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WheelSteps wheel;
        std::vector<int> steps;
        for (int delta : c.deltas) steps.push_back(wheel.add(delta));
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace
}  // namespace mivora
