#include "cursor/mouse_worker.h"
#include "cursor/patterns.h"
#include "test_clocks.h"
#include "test_support.h"

#include <cmath>

namespace mivora {
namespace {

using namespace std::chrono_literals;
using fake::InputEvent;

TEST(SquarePattern, walks_the_outline_clockwise_from_the_top_left_corner) {
    // radius 100 around (500, 500): side 200, perimeter 800; speed 50 reaches each corner in 4 steps.
    PatternState state{{500, 500}};
    const std::pair<int, Point> expected[] = {
        {1, {450, 400}},  {4, {600, 400}},  // top edge, to the top-right corner
        {5, {600, 450}},  {8, {600, 600}},  // right edge, downward
        {9, {550, 600}},  {12, {400, 600}}, // bottom edge, right to left
        {13, {400, 550}}, {15, {400, 450}}, // left edge, upward
        {16, {400, 400}}, {17, {450, 400}}, // and round again
    };
    int step = 0;
    for (const auto& [at, point] : expected) {
        Point p;
        while (step < at) p = square_step(state, 50, 100), ++step;
        EXPECT_EQ(p, point) << "step " << at;
    }
}

TEST(SquarePattern, speed_and_radius_changes_jump_along_the_outline) {
    PatternState state{{0, 0}};
    for (int i = 0; i < 40; ++i) square_step(state, 15, 100);
    EXPECT_EQ(square_step(state, 30, 100), (Point{100 - 30, 100})) << "s = 41 * 30 mod 800 = 430, on the bottom edge";

    PatternState big{{0, 0}};
    EXPECT_EQ(square_step(big, 900, 100), (Point{0, -100})) << "speed beyond the perimeter wraps: s = 100";
    EXPECT_EQ(square_step(big, 900, 50), (Point{50, 50})) << "s = 1800 mod 400 = 200 against the new perimeter";
}

TEST(SquarePattern, a_huge_step_count_does_not_overflow) {
    PatternState state{{0, 0}, 0.0, std::numeric_limits<std::int64_t>::max() / 2};
    const Point p = square_step(state, 100, 300);
    EXPECT_GE(p.x, -300);
    EXPECT_LE(p.x, 300);
    EXPECT_GE(p.y, -300);
    EXPECT_LE(p.y, 300);
}

TEST(CirclePattern, advances_by_speed_over_radius_and_truncates_toward_zero) {
    PatternState state{{640, 512}};
    for (int tick = 1; tick <= 50; ++tick) {
        const Point p = circle_step(state, 15, 100);
        const double angle = tick * 0.15;
        EXPECT_EQ(p, (Point{static_cast<int>(std::trunc(640 + 100 * std::cos(angle))),
                            static_cast<int>(std::trunc(512 + 100 * std::sin(angle)))}))
            << tick;
    }
    PatternState edge{{0, 0}};
    EXPECT_EQ(circle_step(edge, 157, 100).x, 0) << "0 + 100 cos(1.57) = 0.08 truncates to 0";
    PatternState left{{10, 0}};
    left.angle = 1.9;
    EXPECT_EQ(circle_step(left, 10, 100).x, -31) << "10 + 100 cos(2.0) = -31.6 truncates toward zero";
}

TEST(RandomPattern, stays_on_its_monitor_and_pulls_back_a_cursor_that_is_off_it) {
    const Rect primary{0, 0, 1280, 1024};
    // A monitor left of and above the primary one: every coordinate on it is negative.
    const Rect left_above{-1920, -1080, 1920, 1080};
    const std::tuple<Rect, Point, int, int, Point> cases[] = {
        {primary, {0, 0}, -15, -15, {0, 0}},
        {primary, {1279, 1023}, 15, 15, {1279, 1023}},
        {primary, {5, 1020}, -10, 10, {0, 1023}},
        {primary, {-400, 5000}, 3, -3, {0, 1023}},
        {primary, {600, 600}, -7, 9, {593, 609}},
        {left_above, {-1000, -500}, -7, 9, {-1007, -491}},
        {left_above, {-1920, -1080}, -15, -15, {-1920, -1080}},
        {left_above, {-3, -2}, 15, 15, {-1, -1}},
        {left_above, {200, 300}, 0, 0, {-1, -1}},
    };
    for (const auto& [monitor, from, dx, dy, to] : cases)
        EXPECT_EQ(random_walk_step(from, dx, dy, monitor), to) << from.x << "," << from.y << " by " << dx << "," << dy;
}

TEST(FakeScreen, gives_the_monitor_under_a_point_or_the_nearest_one) {
    const Rect primary{0, 0, 1280, 1024};
    const Rect left{-1920, -200, 1920, 1080};
    fake::FakeScreen screen({primary, left});
    EXPECT_EQ(screen.bounds_at({10, 10}), primary);
    EXPECT_EQ(screen.bounds_at({-1, 0}), left);
    EXPECT_EQ(screen.bounds_at({-5000, 0}), left);
    EXPECT_EQ(screen.bounds_at({5000, -3000}), primary);
}

class MouseWorker : public ::testing::Test {
protected:
    MouseWorker() { fake.mouse->set_position({300, 200}); }
    ~MouseWorker() override { stop(); }

    void start() {
        thread = std::thread([this] { mouse_worker(ctx, signal); });
    }
    void stop() {
        signal->set();
        if (thread.joinable()) thread.join();
    }
    std::vector<Point> moves() {
        std::vector<Point> points;
        for (const auto& e : fake.log.events())
            if (e.type == InputEvent::Type::move) points.push_back(std::get<Point>(e.target));
        return points;
    }
    bool wait_moves(std::size_t n) {
        return fake.log.wait_for([n](auto& ev) { return test::count_type(ev, InputEvent::Type::move) >= n; },
                                 std::chrono::duration_cast<std::chrono::milliseconds>(test::patience));
    }

    fake::FakePlatform fake{{Rect{0, 0, 1280, 1024}}};
    Settings settings;
    Random random{99};
    test::SyncedOut out_buf;
    std::ostream out{&out_buf};
    ProblemLog problems{out, out};
    test::CountingClock clock;
    MouseContext ctx{*fake.mouse, *fake.platform.screen, settings, random, problems, clock};
    std::shared_ptr<StopSignal> signal = std::make_shared<StopSignal>();
    std::thread thread;
};

TEST_F(MouseWorker, keeps_the_center_and_each_pattern_counter_across_pattern_changes) {
    settings.mouse_pattern.set(MousePattern::square);
    settings.mouse_speed.set(10);
    start();
    ASSERT_TRUE(wait_moves(2));
    settings.mouse_pattern.set(MousePattern::circle);
    ASSERT_TRUE(wait_moves(4));
    settings.mouse_pattern.set(MousePattern::square);
    ASSERT_TRUE(wait_moves(7));
    stop();

    // Replaying the moves with the pure functions, switching where the worker switched.
    PatternState square{{300, 200}}, circle{{300, 200}};
    for (const Point& p : moves()) {
        PatternState s2 = square, c2 = circle;
        const Point as_square = square_step(s2, 10, 100);
        const Point as_circle = circle_step(c2, 10, 100);
        if (p == as_square) {
            square = s2;
        } else {
            ASSERT_EQ(p, as_circle) << "a move that is neither the next square point nor the next circle point";
            circle = c2;
        }
    }
    EXPECT_GE(square.step_count, 3);
    EXPECT_GT(circle.angle, 0.0);
}

TEST(MouseWorkerMonitors, the_random_walk_stays_on_the_monitor_the_run_started_on_at_negative_coordinates) {
    // The primary monitor, and one to its left whose coordinates are all negative.
    fake::FakePlatform fake{{Rect{0, 0, 1280, 1024}, Rect{-1920, 0, 1920, 1080}}};
    fake.mouse->set_position({-5, 1075});  // the bottom-right corner of the left monitor
    Settings settings;
    settings.mouse_pattern.set(MousePattern::random);
    settings.mouse_speed.set(100);
    Random random{7};
    test::SyncedOut out_buf;
    std::ostream out{&out_buf};
    ProblemLog problems{out, out};
    auto signal = std::make_shared<StopSignal>();
    std::thread thread([&] { mouse_worker({*fake.mouse, *fake.platform.screen, settings, random, problems}, signal); });
    const bool moved = fake.log.wait_for([](auto& ev) { return test::count_type(ev, InputEvent::Type::move) >= 20; },
                                         std::chrono::duration_cast<std::chrono::milliseconds>(test::patience));
    signal->set();
    thread.join();
    ASSERT_TRUE(moved);
    for (const auto& e : fake.log.events()) {
        const Point p = std::get<Point>(e.target);
        EXPECT_TRUE(p.x >= -1920 && p.x <= -1 && p.y >= 0 && p.y <= 1079) << p.x << "," << p.y;
    }
    EXPECT_EQ(out_buf.text(), "");
}

TEST_F(MouseWorker, none_holds_still_and_resumes_when_switched_back) {
    settings.mouse_pattern.set(MousePattern::none);
    start();
    ASSERT_TRUE(clock.wait_for_waits(2, std::chrono::duration_cast<std::chrono::milliseconds>(test::patience)))
        << "the worker never went round its idle loop";
    EXPECT_TRUE(moves().empty());
    settings.mouse_pattern.set(MousePattern::random);
    EXPECT_TRUE(wait_moves(1));
}

TEST_F(MouseWorker, a_failing_move_prints_and_the_loop_goes_on) {
    fake.mouse->fail_moves("cannot warp");
    start();
    ASSERT_TRUE(clock.wait_for_waits(3, std::chrono::duration_cast<std::chrono::milliseconds>(test::patience)))
        << "the worker stopped going round its loop";
    stop();
    const std::string text = out_buf.text();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Mouse error: cannot warp\n");
    EXPECT_NE(text.find("Mouse error: cannot warp ("), std::string::npos) << "the repeats are said when the run ends";
}

// Twelve seconds of a move that fails at every tick: the first failure is said at once, the repeats
// once every five seconds with their number, and the rest when the run ends; a new message is said
// at once, after the count of the old one.
TEST(MouseWorkerFailures, a_lasting_failure_is_said_once_then_counted_every_few_seconds) {
    fake::FakePlatform fake{{Rect{0, 0, 1280, 1024}}};
    fake.mouse->set_position({300, 200});
    Settings settings;
    settings.mouse_pattern.set(MousePattern::circle);
    Random random{5};
    test::SyncedOut out_buf;
    std::ostream out{&out_buf};
    ProblemLog problems{out, out};
    test::ManualClock clock;
    auto signal = std::make_shared<StopSignal>();
    fake.mouse->fail_moves("cannot warp");
    clock.on_wake = [&] {
        if (clock.since_start() == 12s) fake.mouse->fail_moves("gone");
        if (clock.since_start() >= 12s + 2 * 50ms) signal->set();
    };
    mouse_worker({*fake.mouse, *fake.platform.screen, settings, random, problems, clock}, signal);

    // Failures at 0, 0.05, ... 11.95 s: 240 of "cannot warp", then two of "gone".
    EXPECT_EQ(out_buf.text(),
              "Mouse error: cannot warp\n"
              "Mouse error: cannot warp (100 more times)\n"
              "Mouse error: cannot warp (100 more times)\n"
              "Mouse error: cannot warp (39 more times)\n"
              "Mouse error: gone\n"
              "Mouse error: gone (1 more time)\n");
}

TEST_F(MouseWorker, an_unreadable_start_position_prints_once_and_ends_the_emulator) {
    fake.mouse->fail_position_reads("no pointer");
    start();
    thread.join();  // ends by itself
    EXPECT_EQ(out_buf.text(), "Mouse error: no pointer\n");
    EXPECT_FALSE(signal->is_set()) << "the run itself goes on";
}

}  // namespace
}  // namespace mivora
