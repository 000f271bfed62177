#include "hook_recorder.h"

#include "platform/windows/injection.h"
#include "platform/windows/mouse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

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

// The user's "switch primary and secondary buttons" for the test's duration.
class SwappedButtons {
public:
    SwappedButtons() : was_swapped_(SwapMouseButton(TRUE) != FALSE) {}
    ~SwappedButtons() { SwapMouseButton(was_swapped_); }
    SwappedButtons(const SwappedButtons&) = delete;
    SwappedButtons& operator=(const SwappedButtons&) = delete;

private:
    bool was_swapped_;
};

TEST(MouseInjection, with_swapped_buttons_left_is_the_primary_and_a_release_follows_its_press) {
    HookRecorder recorder;
    if (!recorder.mouse_hooked()) GTEST_SKIP() << "no low-level mouse hook on this system";
    WinMouse mouse;
    {
        const SwappedButtons swapped;
        if (!GetSystemMetrics(SM_SWAPBUTTON)) GTEST_SKIP() << "SwapMouseButton has no effect on this system";
        mouse.click(MouseButton::left);
        mouse.click(MouseButton::right);
        mouse.press(MouseButton::middle);
        mouse.release(MouseButton::middle);
        mouse.press(MouseButton::left);
    }
    // The user swaps the buttons back while "left" is held: its release still goes where its press went.
    ASSERT_FALSE(GetSystemMetrics(SM_SWAPBUTTON));
    mouse.release(MouseButton::left);
    mouse.click(MouseButton::left);

    const auto seen = recorder.wait_for_mouse(10);
    std::vector<WPARAM> messages;
    for (const HookedMouse& m : seen) messages.push_back(m.message);
    EXPECT_EQ(messages,
              (std::vector<WPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MBUTTONDOWN,
                                   WM_MBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST(Cursor, moves_where_it_is_put_including_the_screen_corners) {
    WinMouse mouse;
    WinScreen screen;
    const Rect primary = screen.bounds_at({0, 0});
    for (const Point p : {Point{100, 200}, Point{0, 0}, Point{primary.right(), primary.bottom()}, Point{640, 3}}) {
        mouse.move_to(p);
        EXPECT_TRUE(eventually([&] { return mouse.position() == p; }))
            << "asked for " << p.x << "," << p.y << ", got " << mouse.position().x << "," << mouse.position().y;
    }
}

// Circle and square patterns are not clamped, so the backend is asked for points off the screen.
TEST(Cursor, a_point_off_the_screen_is_no_error_and_the_cursor_stays_on_the_desktop) {
    WinMouse mouse;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    EXPECT_NO_THROW(mouse.move_to({left + width + 500, top - 40}));
    const Point p = mouse.position();
    EXPECT_GE(p.x, left);
    EXPECT_LT(p.x, left + width);
    EXPECT_GE(p.y, top);
    EXPECT_LT(p.y, top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TEST(Screen, the_primary_monitor_is_at_the_origin_with_the_size_of_the_display) {
    const char* expected = std::getenv("MIVORA_EXPECTED_SCREEN");
    if (!expected) GTEST_SKIP() << "MIVORA_EXPECTED_SCREEN (WIDTHxHEIGHT of the display) is not set";
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(expected, "%dx%d", &width, &height), 2) << expected;
    if (GetSystemMetrics(SM_CMONITORS) > 1) GTEST_SKIP() << "the display is split into monitors";
    WinScreen screen;
    for (const Point p : {Point{0, 0}, Point{width / 2, height / 2}, Point{width + 900, -300}})
        EXPECT_EQ(screen.bounds_at(p), (Rect{0, 0, width, height})) << p.x << "," << p.y;
}

BOOL CALLBACK add_monitor(HMONITOR, HDC, LPRECT area, LPARAM list) {
    reinterpret_cast<std::vector<Rect>*>(list)->push_back(
        {area->left, area->top, area->right - area->left, area->bottom - area->top});
    return TRUE;
}

// Each monitor is found from a point on it, not only the primary one.
TEST(Screen, each_monitor_is_found_from_a_point_on_it) {
    std::vector<Rect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.size() < 2) GTEST_SKIP() << "one monitor here: Xvfb, with or without +xinerama, gives wine only one";
    WinScreen screen;
    for (const Rect& m : monitors) {
        EXPECT_EQ(screen.bounds_at({m.x + m.width / 2, m.y + m.height / 2}), m);
        EXPECT_EQ(screen.bounds_at({m.right(), m.bottom()}), m);
    }
}

}  // namespace
}  // namespace mivora::win::test
