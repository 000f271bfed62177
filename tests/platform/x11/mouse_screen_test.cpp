// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "engine/held_input.h"
#include "platform/fake/fake_platform.h"

#include <X11/extensions/XInput2.h>

namespace mivora::x11::testing {
namespace {

using MouseTest = BackendTest;

TEST_F(MouseTest, buttons_press_and_release_as_x_buttons_1_3_and_2) {
    const struct {
        MouseButton button;
        int x_button;
        unsigned mask;
    } cases[] = {
        {MouseButton::left, 1, Button1Mask},
        {MouseButton::right, 3, Button3Mask},
        {MouseButton::middle, 2, Button2Mask},
    };
    for (const auto& c : cases) {
        mouse->press(c.button);
        EXPECT_TRUE(observer->wait_for(XI_RawButtonPress, c.x_button)) << c.x_button;
        EXPECT_TRUE(eventually([&] { return test_display->buttons_down() == c.mask; })) << c.x_button;
        mouse->release(c.button);
        EXPECT_TRUE(observer->wait_for(XI_RawButtonRelease, c.x_button)) << c.x_button;
    }
}

// A click of a held button follows the rule of the record over this mouse: the input contract.
TEST_F(MouseTest, a_click_presses_and_releases) {
    mouse->click(MouseButton::left);
    mouse->click(MouseButton::middle);
    ASSERT_TRUE(observer->wait_for(XI_RawButtonRelease, 2));
    std::vector<std::pair<int, int>> seen;
    for (const auto& e : observer->events())
        if (e.type != XI_RawMotion) seen.emplace_back(e.type, e.detail);
    const std::vector<std::pair<int, int>> expected{
        {XI_RawButtonPress, 1}, {XI_RawButtonRelease, 1}, {XI_RawButtonPress, 2}, {XI_RawButtonRelease, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(test_display->buttons_down(), 0u);
}

TEST_F(MouseTest, the_records_end_releases_a_held_button) {
    fake::RecordingDiagnostics diagnostics;
    {
        HeldInput record(*keyboard, *mouse, diagnostics);
        record.mouse().press(MouseButton::right);
        ASSERT_TRUE(eventually([&] { return test_display->buttons_down() == Button3Mask; }));
    }
    EXPECT_TRUE(eventually([&] { return test_display->buttons_down() == 0; }));
}

TEST_F(MouseTest, the_pointer_moves_where_asked_and_its_position_reads_back) {
    const int width = XDisplayWidth(test_display->get(), DefaultScreen(test_display->get()));
    const int height = XDisplayHeight(test_display->get(), DefaultScreen(test_display->get()));
    for (const Point p : {Point{100, 200}, Point{0, 0}, Point{width - 1, height - 1}, Point{640, 3}}) {
        observer->clear();
        mouse->move_to(p);
        EXPECT_TRUE(observer->wait_for_any(XI_RawMotion)) << p.x << "," << p.y;
        EXPECT_TRUE(eventually([&] { return mouse->position() == p; })) << p.x << "," << p.y;
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(test_display->get(), DefaultRootWindow(test_display->get()), &root, &child, &x, &y, &wx, &wy,
                      &mask);
        EXPECT_EQ((Point{x, y}), p) << "the server disagrees";
    }
}

TEST_F(MouseTest, a_move_beyond_the_screen_stops_at_its_edge) {
    const int width = XDisplayWidth(test_display->get(), DefaultScreen(test_display->get()));
    mouse->move_to({width + 500, -40});
    EXPECT_TRUE(eventually([&] { return mouse->position() == Point{width - 1, 0}; }));
}

TEST_F(MouseTest, the_screen_is_the_default_screen_at_the_origin_wherever_the_cursor_is) {
    const Rect expected{0, 0, XDisplayWidth(test_display->get(), DefaultScreen(test_display->get())),
                        XDisplayHeight(test_display->get(), DefaultScreen(test_display->get()))};
    for (const Point p : {Point{0, 0}, Point{100, 200}, Point{-50, 99999}}) EXPECT_EQ(screen->bounds_at(p), expected);
}

}  // namespace
}  // namespace mivora::x11::testing
