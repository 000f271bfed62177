#include "app/problem_log.h"
#include "platform/fake/fake_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace mivora {
namespace {

struct StatusLine final : ProblemView {
    std::vector<std::string> shown;
    void show_problem(const std::string& text) override { shown.push_back(text); }
};

class ProblemLogTest : public ::testing::Test {
protected:
    std::ostringstream out;
    std::ostringstream err;
    ProblemLog log{out, err};
    StatusLine line;
    fake::QueuedPoster poster;
};

TEST_F(ProblemLogTest, every_input_failure_is_a_line_on_standard_output_and_repeats_are_counted_in_the_window) {
    log.show_in(line, poster);
    for (int i = 0; i < 3; ++i) log.input_failed("Mouse error: no pointer");
    EXPECT_EQ(out.str(), "Mouse error: no pointer\nMouse error: no pointer\nMouse error: no pointer\n");
    EXPECT_EQ(err.str(), "");
    // Three reports before the UI thread turned: one update, with the count.
    EXPECT_EQ(poster.run_pending(), 1u);
    EXPECT_EQ(line.shown, std::vector<std::string>{"Mouse error: no pointer (3 times)"});

    log.input_failed("Action error (a): refused");
    poster.run_pending();
    EXPECT_EQ(line.shown.back(), "Action error (a): refused") << "a new problem starts its own count";
}

TEST_F(ProblemLogTest, a_warning_goes_to_standard_error_and_the_window_once_however_often_it_is_reported) {
    log.show_in(line, poster);
    log.warn("F12 is not available: no XInput2");
    poster.run_pending();
    log.warn("F12 is not available: no XInput2");
    poster.run_pending();
    EXPECT_EQ(err.str(), "mivora: F12 is not available: no XInput2\n");
    EXPECT_EQ(line.shown, std::vector<std::string>{"F12 is not available: no XInput2"});
}

TEST_F(ProblemLogTest, a_refusal_the_user_can_do_nothing_about_goes_to_standard_error_once_and_never_to_the_window) {
    log.show_in(line, poster);
    log.note_refusal("Windows may slow runs down to save power: Invalid function.");
    log.note_refusal("Windows may slow runs down to save power: Invalid function.");
    EXPECT_EQ(poster.run_pending(), 0u);
    EXPECT_EQ(err.str(), "mivora: Windows may slow runs down to save power: Invalid function.\n");
    EXPECT_EQ(log.status_text(), "");

    log.input_failed("Mouse error: no pointer");
    log.note_refusal("cannot hand power saving back to Windows: Invalid function.");
    poster.run_pending();
    EXPECT_EQ(line.shown, std::vector<std::string>{"Mouse error: no pointer"}) << "the problem shown stays";
}

TEST_F(ProblemLogTest, a_notice_is_said_each_time_so_a_state_that_comes_back_is_shown_again) {
    log.show_in(line, poster);
    log.notice("refused");
    poster.run_pending();
    log.notice("granted");
    poster.run_pending();
    log.notice("refused");
    poster.run_pending();
    EXPECT_EQ(err.str(), "mivora: refused\nmivora: granted\nmivora: refused\n");
    EXPECT_EQ(line.shown, (std::vector<std::string>{"refused", "granted", "refused"}));
}

TEST_F(ProblemLogTest, problems_reported_before_the_window_exists_are_shown_when_it_attaches) {
    log.warn("No guardian process (refused)");
    EXPECT_EQ(poster.run_pending(), 0u) << "nothing to post to yet";
    log.show_in(line, poster);
    poster.run_pending();
    EXPECT_EQ(line.shown, std::vector<std::string>{"No guardian process (refused)"});
}

TEST_F(ProblemLogTest, a_window_that_has_gone_is_not_drawn_on) {
    log.show_in(line, poster);
    log.input_failed("Mouse error: gone");
    log.stop_showing();
    poster.run_pending();
    EXPECT_TRUE(line.shown.empty());
}

TEST_F(ProblemLogTest, reports_from_many_threads_keep_their_lines_whole_and_their_count) {
    log.show_in(line, poster);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 250; ++i) log.input_failed("Mouse error: busy");
        });
    }
    for (auto& t : threads) t.join();
    poster.run_pending();
    std::istringstream lines(out.str());
    int count = 0;
    for (std::string l; std::getline(lines, l); ++count) ASSERT_EQ(l, "Mouse error: busy");
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(line.shown.back(), "Mouse error: busy (1000 times)");
}

// The application reports what the platform could not do to the same sink, and shows it in the
// attached window.
class AppProblems : public test::AppFixture {};

TEST_F(AppProblems, a_failing_press_reaches_standard_output_and_the_status_line) {
    fake.keyboard->fail_presses_of(Key::character(U'x'), "refused by the server");
    add_key("x", "0");
    app.settings().repeat.set(false);
    app.settings().mouse_enabled.set(false);
    app.toggle_enable();
    ASSERT_TRUE(pump_until([this] { return !app.enabled() && !view.problems.empty(); }));
    EXPECT_EQ(out_buf.text(), "Action error (x): refused by the server\n");
    EXPECT_EQ(view.problems.back(), "Action error (x): refused by the server");
}

}  // namespace
}  // namespace mivora
