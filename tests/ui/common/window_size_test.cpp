#include "ui/common/window_size.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mivora {

std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
    return out << s.width << 'x' << s.height;
}

namespace {

TEST(FitWindow, sizes_never_exceed_the_room_the_frame_leaves_on_the_screen) {
    const struct {
        const char* screen;
        WindowSize available;
        WindowSize frame;
        double scale;
        WindowSize initial;
        WindowSize minimum;
    } cases[] = {
        {"large screen: the designed sizes", {1920, 1160}, {10, 40}, 1.0, {1000, 900}, {900, 760}},
        {"exactly the room: nothing cut", {1010, 940}, {10, 40}, 1.0, {1000, 900}, {900, 760}},
        {"1366x768 laptop under a 32-pixel panel", {1366, 736}, {10, 40}, 1.0, {1000, 696}, {900, 696}},
        {"1920x1080 in device pixels at a scale of 2", {1920, 1040}, {16, 60}, 2.0, {1904, 980}, {1800, 980}},
        {"1920x1080 in device pixels at a scale of 1.5", {1920, 1040}, {16, 60}, 1.5, {1500, 980}, {1350, 980}},
        {"a scale of 1.25 rounds to whole pixels", {2560, 1400}, {0, 0}, 1.25, {1250, 1125}, {1125, 950}},
        {"narrower than the minimum", {800, 1000}, {0, 0}, 1.0, {800, 900}, {800, 760}},
        {"shorter than the minimum", {1280, 700}, {0, 30}, 1.0, {1000, 670}, {900, 670}},
        {"a screen too small to use keeps a usable window", {60, 40}, {10, 40}, 1.0, {100, 100}, {100, 100}},
        {"unknown screen: designed sizes, scaled", {0, 0}, {10, 40}, 2.0, {2000, 1800}, {1800, 1520}},
        {"unknown height only", {1024, -1}, {24, 0}, 1.0, {1000, 900}, {900, 760}},
        {"a scale of zero counts as one", {1920, 1160}, {0, 0}, 0.0, {1000, 900}, {900, 760}},
    };
    for (const auto& c : cases) {
        const WindowSizes sizes =
            fit_window(designed_initial_size, designed_minimum_size, c.available, c.frame, c.scale);
        EXPECT_EQ(sizes.initial, c.initial) << c.screen;
        EXPECT_EQ(sizes.minimum, c.minimum) << c.screen;
    }
}

TEST(FitWindow, minimum_never_exceeds_the_initial_size) {
    const WindowSizes sizes = fit_window({400, 300}, {900, 760}, {1920, 1080});
    EXPECT_EQ(sizes.initial, (WindowSize{400, 300}));
    EXPECT_EQ(sizes.minimum, (WindowSize{400, 300}));
}

}  // namespace
}  // namespace mivora
