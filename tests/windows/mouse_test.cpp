#include "hook_recorder.h"

#include "platform/windows/injection.h"
#include "platform/windows/win_mouse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace mivora::win::test {
namespace {

TEST(MouseInjection, buttons_arrive_as_tagged_injected_presses_and_releases) {
    HookRecorder recorder;
    if (!recorder.mouse_hooked()) GTEST_SKIP() << "no low-level mouse hook on this system";
    WinMouse mouse;
    const struct {
        MouseButton button;
        WPARAM down;
        WPARAM up;
    } cases[] = {
        {MouseButton::left, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {MouseButton::right, WM_RBUTTONDOWN, WM_RBUTTONUP},
        {MouseButton::middle, WM_MBUTTONDOWN, WM_MBUTTONUP},
    };
    for (bool as_click : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.button) << (as_click ? " clicked" : ""));
            recorder.clear();
            if (as_click) {
                mouse.click(c.button);
            } else {
                mouse.press(c.button);
                mouse.release(c.button);
            }
            const auto seen = recorder.wait_for_mouse(2);
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[0].message, c.down);
            EXPECT_EQ(seen[1].message, c.up);
            for (const HookedMouse& m : seen) {
                EXPECT_TRUE(m.flags & LLMHF_INJECTED);
                EXPECT_EQ(m.extra, injection_tag);
            }
        }
}

TEST(Cursor, moves_where_it_is_put_including_the_screen_corners) {
    WinMouse mouse;
    WinScreen screen;
    const ScreenSize size = screen.size();
    for (const Point p : {Point{100, 200}, Point{0, 0}, Point{size.width - 1, size.height - 1}, Point{640, 3}}) {
        mouse.move_to(p);
        EXPECT_TRUE(eventually([&] { return mouse.position() == p; }))
            << "asked for " << p.x << "," << p.y << ", got " << mouse.position().x << "," << mouse.position().y;
    }
}

// Circle and square patterns are not clamped, so the backend is asked for points off the screen.
TEST(Cursor, a_point_off_the_screen_is_no_error_and_the_cursor_stays_on_the_desktop) {
    WinMouse mouse;
    const ScreenSize size = WinScreen().size();
    EXPECT_NO_THROW(mouse.move_to({size.width + 500, -40}));
    const Point p = mouse.position();
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    EXPECT_GE(p.x, left);
    EXPECT_LT(p.x, left + GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_GE(p.y, top);
    EXPECT_LT(p.y, top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TEST(Screen, size_is_the_primary_screen_from_get_system_metrics) {
    const char* expected = std::getenv("MIVORA_EXPECTED_SCREEN");
    if (!expected) GTEST_SKIP() << "MIVORA_EXPECTED_SCREEN (WIDTHxHEIGHT of the display) is not set";
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(expected, "%dx%d", &width, &height), 2) << expected;
    const ScreenSize size = WinScreen().size();
    EXPECT_EQ(size.width, width);
    EXPECT_EQ(size.height, height);
}

}  // namespace
}  // namespace mivora::win::test
