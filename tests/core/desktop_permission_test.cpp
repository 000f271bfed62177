// The application and the desktop's consent to input (a Wayland session's portal): when it is asked
// for, what each change does to a run, and what the status line says.
#include "test_support.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

using namespace std::chrono_literals;
using State = DesktopConsent::State;

class DesktopPermission : public ::testing::Test {
protected:
    DesktopPermission() {
        fake.platform.consent = consent;
        app = std::make_unique<AutoClickerApp>(fake.platform, poster, problems);
        app->attach(view);
        app->settings().mouse_enabled.set(false);
    }
    ~DesktopPermission() override {
        app->on_close();
        app.reset();
    }

    void add_key(const std::string& name, const std::string& hold) {
        view.key_name = name;
        view.key_hold = hold;
        app->add_key();
    }

    // Runs posted calls, as the UI thread would, until `done` holds.
    bool pump_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + test::patience;
        for (;;) {
            poster.run_pending();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            poster.wait_for_post(10ms);
        }
    }

    fake::FakePlatform fake;
    std::shared_ptr<fake::FakeConsent> consent = std::make_shared<fake::FakeConsent>();
    fake::QueuedPoster poster;
    std::ostringstream out;
    ProblemLog problems{out, out};
    test::FakeView view;
    std::unique_ptr<AutoClickerApp> app;
};

TEST_F(DesktopPermission, is_asked_for_only_when_the_window_asks) {
    EXPECT_TRUE(app->asks_desktop_permission());
    EXPECT_EQ(consent->asks(), 0);
    app->ask_desktop_permission();
    EXPECT_EQ(consent->asks(), 1);
}

TEST_F(DesktopPermission, each_change_during_a_run_is_said_and_only_an_ended_session_stops_the_run) {
    const struct {
        State state;
        bool stops_the_run;
        bool says_how_to_ask_again;
    } cases[] = {
        {State::asking, false, false},
        {State::granted, false, false},
        {State::refused, false, true},
        {State::failed, false, true},
        {State::ended, true, true},
    };
    add_key("a", "60");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        app->enable();
        ASSERT_TRUE(fake.log.wait_for([](const auto& events) { return !events.empty(); }, test::patience));

        // A text of each case's own: a text said again would be counted instead.
        const std::string said = "The desktop says " + std::to_string(static_cast<int>(c.state)) + ".";
        consent->change(c.state, said);
        const std::string expected =
            said + (c.says_how_to_ask_again ? " To ask again: Desktop \u25b8 Allow Input to Every Window\u2026" : "");
        EXPECT_TRUE(pump_until([&] { return problems.status_text() == expected; })) << problems.status_text();
        if (c.stops_the_run) {
            // Long before the hold would end, and what was held is let go.
            EXPECT_TRUE(pump_until([&] { return !app->enabled() && app->running_workers() == 0; }));
            EXPECT_EQ(fake.log.held(), 0u);
        } else {
            EXPECT_TRUE(app->enabled());
            app->disable();
            ASSERT_TRUE(pump_until([&] { return app->running_workers() == 0; }));
        }
        fake.log.clear();
    }
}

}  // namespace
}  // namespace mivora
