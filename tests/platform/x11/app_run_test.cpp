// The whole application over the real X11 platform: F12 from another client starts and stops runs,
// the player's keys reach the server, and the cursor draws its pattern.
// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "app/auto_clicker_app.h"
#include "cursor/patterns.h"
#include "platform/fake/fake_platform.h"
#include "test_support.h"
#include "x11_test_support.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cmath>

namespace mivora::x11::testing {
namespace {

class AppOnX : public ::testing::Test {
protected:
    void SetUp() override {
        MIVORA_REQUIRE_DISPLAY();
        if (!program_available("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/test installs it)";
        display = std::make_unique<Connection>();
        observer = std::make_unique<RawObserver>();
        platform = make_platform(problems);
        app = std::make_unique<AutoClickerApp>(platform, poster, problems);
        app->attach(view);
        app->settings().mouse_enabled.set(false);
    }

    void TearDown() override {
        if (!app) return;
        app->on_close();
        app.reset();
        EXPECT_TRUE(eventually([&] { return display->keys_down().empty() && display->buttons_down() == 0; }))
            << "a key or button was left down";
    }

    void add_key(const std::string& name, const std::string& hold) {
        view.key_name = name;
        view.key_hold = hold;
        app->add_key();
    }

    // Runs posted calls, as the UI thread would, until `done` holds.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = patience) {
        return eventually(
            [&] {
                poster.run_pending();
                return done();
            },
            timeout);
    }

    // The listener needs a moment to select its events after it starts: press F12 until the first
    // press toggles, leaving each one ample time to arrive so that none toggles twice.
    bool start_with_f12() {
        app->start_hotkey_listener();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (run_program({"xdotool", "key", "F12"}) != 0) return false;
            if (pump_until([&] { return app->enabled(); }, 1000ms)) return true;
        }
        return false;
    }

    int keycode(KeySym sym) const { return XKeysymToKeycode(display->get(), sym); }

    std::unique_ptr<Connection> display;
    std::unique_ptr<RawObserver> observer;
    test::FakeView view;
    fake::QueuedPoster poster;
    std::ostringstream out;
    ProblemLog problems{out, out};
    Platform platform;
    std::unique_ptr<AutoClickerApp> app;
};

TEST_F(AppOnX, f12_starts_a_run_whose_presses_reach_the_server_and_a_second_f12_stops_it) {
    add_key("a", "0.02");
    ASSERT_TRUE(start_with_f12());
    EXPECT_EQ(view.look(), "RUNNING");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(observer->wait_for(XI_RawKeyPress, keycode(XK_a)));
        ASSERT_TRUE(observer->wait_for(XI_RawKeyRelease, keycode(XK_a)));
        observer->clear();
    }
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    ASSERT_TRUE(pump_until([&] { return !app->enabled(); }));
    EXPECT_EQ(view.look(), "STOPPED");
    ASSERT_TRUE(pump_until([&] { return app->running_workers() == 0; }));
    // The server passes events on in the order it makes them: once a key tapped now has come
    // through, so has everything the stopped run sent before it ended. A second tap then marks a
    // span in which a press of the run would show.
    for (int marker = 0; marker < 2; ++marker) {
        observer->clear();
        display->tap(XK_b);
        ASSERT_TRUE(observer->wait_for(XI_RawKeyRelease, keycode(XK_b)));
    }
    for (const auto& e : observer->events()) EXPECT_NE(e.detail, keycode(XK_a)) << "a press after the stop";
}

TEST_F(AppOnX, a_sequence_pressing_f12_itself_keeps_running) {
    add_key("f12", "0.01");
    add_key("a", "0.01");
    ASSERT_TRUE(start_with_f12());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(observer->wait_for(XI_RawKeyRelease, keycode(XK_F12)));
        observer->clear();
    }
    poster.run_pending();
    EXPECT_TRUE(app->enabled()) << "the run stopped itself with its own F12";
    EXPECT_EQ(view.looks, std::vector<std::string>{"RUNNING"});
}

TEST_F(AppOnX, the_cursor_follows_the_circle_tick_by_tick) {
    const Point center{640, 512};
    XWarpPointer(display->get(), 0, DefaultRootWindow(display->get()), 0, 0, 0, 0, center.x, center.y);
    XSync(display->get(), False);
    app->settings().mouse_enabled.set(true);
    app->settings().mouse_pattern.set(MousePattern::circle);
    app->enable();

    // Sample far faster than the 0.05 s tick; each new position must be the next point of the
    // circle (a slow machine may hide a tick from us, never reorder them).
    PatternState expected{center};
    std::vector<Point> circle;
    for (int k = 0; k < 400; ++k) circle.push_back(circle_step(expected, 15, 100));
    std::size_t next = 0;
    int matched = 0;
    Point last = center;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (matched < 20 && std::chrono::steady_clock::now() < deadline) {
        Window root, child;
        int x, y, wx, wy;
        unsigned mask;
        XQueryPointer(display->get(), DefaultRootWindow(display->get()), &root, &child, &x, &y, &wx, &wy, &mask);
        const Point now{x, y};
        if (now != last) {
            const auto it = std::find(circle.begin() + static_cast<std::ptrdiff_t>(next), circle.end(), now);
            ASSERT_NE(it, circle.end()) << "(" << x << ", " << y << ") is not the next point of the circle";
            next = static_cast<std::size_t>(it - circle.begin()) + 1;
            ++matched;
            last = now;
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(matched, 20);
    EXPECT_EQ(circle[0],
              (Point{640 + static_cast<int>(100 * std::cos(0.15)), 512 + static_cast<int>(100 * std::sin(0.15))}));
}

}  // namespace
}  // namespace mivora::x11::testing
