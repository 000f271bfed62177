#include "test_support.h"

namespace mivora {
namespace {

using namespace std::chrono_literals;
using fake::InputEvent;
using test::Dialog;

class RunControlTest : public test::AppFixture {};

TEST_F(RunControlTest, nothing_to_do_without_actions_or_mouse_emulation) {
    app.settings().mouse_enabled.set(false);
    app.toggle_enable();
    EXPECT_EQ(view.warnings, (std::vector<Dialog>{
                                 {"Nothing to do", "Add keys/clicks to the sequence or enable mouse movement."}}));
    EXPECT_FALSE(app.enabled());
    EXPECT_TRUE(view.looks.empty()) << "the look does not change";
    EXPECT_EQ(app.running_workers(), 0u);
}

TEST_F(RunControlTest, toggling_switches_the_look_and_each_run_gets_a_fresh_signal) {
    add_key("a", "0.05");
    const auto idle_signal = app.stop_signal();
    EXPECT_TRUE(idle_signal->is_set()) << "no run at start-up";

    app.toggle_enable();
    EXPECT_TRUE(app.enabled());
    EXPECT_EQ(view.look(), "RUNNING");
    const auto run = app.stop_signal();
    EXPECT_NE(run, idle_signal);
    EXPECT_FALSE(run->is_set());

    app.toggle_enable();
    EXPECT_FALSE(app.enabled());
    EXPECT_EQ(view.look(), "STOPPED");
    EXPECT_TRUE(run->is_set());

    app.disable();  // on a stopped system: the stopped look again, nothing else
    EXPECT_EQ(view.looks, (std::vector<std::string>{"RUNNING", "STOPPED", "STOPPED"}));
    EXPECT_TRUE(workers_finish());
}

TEST_F(RunControlTest, mouse_emulation_runs_only_when_on_at_enable) {
    add_key("a", "0.01");
    app.settings().mouse_pattern.set(MousePattern::circle);
    app.settings().mouse_enabled.set(false);
    app.enable();
    ASSERT_TRUE(pump_until([&] { return app.running_workers() == 1; }));
    app.settings().mouse_enabled.set(true);  // no effect until the next enable
    // The run's own presses mark time: it is well under way, and still without a mouse worker.
    const auto presses_now = fake.log.count(InputEvent::Type::press);
    ASSERT_TRUE(
        wait_for_events([&](auto& ev) { return test::count_type(ev, InputEvent::Type::press) >= presses_now + 2; }));
    EXPECT_EQ(app.running_workers(), 1u);
    EXPECT_EQ(fake.log.count(InputEvent::Type::move), 0u);
    app.disable();
    ASSERT_TRUE(workers_finish());

    app.enable();
    EXPECT_TRUE(wait_for_events([](auto& ev) { return test::count_type(ev, InputEvent::Type::move) >= 2; }));
    EXPECT_EQ(app.running_workers(), 2u);
}

TEST_F(RunControlTest, an_empty_sequence_with_mouse_emulation_moves_only_the_cursor) {
    app.enable();
    EXPECT_TRUE(app.enabled());
    EXPECT_TRUE(wait_for_events([](auto& ev) { return test::count_type(ev, InputEvent::Type::move) >= 3; }));
    EXPECT_EQ(fake.log.count(InputEvent::Type::press), 0u);
}

TEST_F(RunControlTest, f12_from_the_listener_toggles_and_other_keys_do_nothing) {
    add_key("a", "0.05");
    app.start_hotkey_listener();
    ASSERT_TRUE(fake.key_listener->wait_until_running(test::patience));
    fake.key_listener->press(Key::named(NamedKey::f11));
    fake.key_listener->press(Key::character(U'a'));
    fake.key_listener->press(Key::named(NamedKey::f12));
    ASSERT_TRUE(pump_until([&] { return app.enabled(); }));
    EXPECT_EQ(view.looks, std::vector<std::string>{"RUNNING"});
    fake.key_listener->press(Key::named(NamedKey::f12));
    fake.key_listener->press(Key::named(NamedKey::f12));
    ASSERT_TRUE(pump_until([&] { return view.looks.size() == 3; }));
    EXPECT_EQ(view.looks, (std::vector<std::string>{"RUNNING", "STOPPED", "RUNNING"}))
        << "two quick presses stop and restart, in order";
}

TEST_F(RunControlTest, f12_lets_a_hold_go_while_the_ui_thread_is_busy_and_the_ui_then_stops_the_run) {
    app.settings().mouse_enabled.set(false);
    add_key("a", "inf");
    app.start_hotkey_listener();
    ASSERT_TRUE(fake.key_listener->wait_until_running(test::patience));
    app.enable();
    ASSERT_TRUE(wait_for_events([](auto& ev) { return !ev.empty(); }));

    // Nothing posted runs until pump_until below: the UI thread is busy elsewhere.
    fake.key_listener->press(Key::named(NamedKey::f12));
    ASSERT_TRUE(wait_for_events([](auto& ev) { return ev.back().type == InputEvent::Type::release; }))
        << "the hold waited for the UI thread";
    EXPECT_TRUE(app.enabled()) << "only the UI thread disables a run";
    ASSERT_TRUE(pump_until([&] { return !app.enabled(); }));
    EXPECT_EQ(view.look(), "STOPPED");
    EXPECT_TRUE(workers_finish());
    EXPECT_EQ(test::count_type(fake.log.events(), InputEvent::Type::press), 1u);

    // Stopped, F12 starts a run through the UI thread as before.
    fake.key_listener->press(Key::named(NamedKey::f12));
    ASSERT_TRUE(pump_until([&] { return app.enabled(); }));
    EXPECT_TRUE(wait_for_events([](auto& ev) { return test::count_type(ev, InputEvent::Type::press) == 2; }));
}

TEST_F(RunControlTest, f12_with_nothing_to_do_shows_the_warning) {
    app.settings().mouse_enabled.set(false);
    app.start_hotkey_listener();
    ASSERT_TRUE(fake.key_listener->wait_until_running(test::patience));
    fake.key_listener->press(Key::named(NamedKey::f12));
    ASSERT_TRUE(pump_until([&] { return !view.warnings.empty(); }));
    EXPECT_EQ(view.warnings.front().title, "Nothing to do");
}

TEST_F(RunControlTest, a_listener_that_cannot_watch_f12_says_why_and_the_enable_button_still_works) {
    add_key("a", "0.01");
    fake.key_listener->fail_with("no keyboard hook: access denied");
    app.start_hotkey_listener();
    ASSERT_TRUE(err_buf.wait_for_lines(1));
    EXPECT_EQ(err_buf.text(), "mivora: F12 is not available: no keyboard hook: access denied\n");
    EXPECT_EQ(problems.status_text(), "F12 is not available: no keyboard hook: access denied");
    app.enable();
    EXPECT_TRUE(wait_for_events([](auto& ev) { return !ev.empty(); }));
}

TEST_F(RunControlTest, power_throttling_is_opted_out_of_exactly_while_a_run_is_active) {
    app.settings().mouse_enabled.set(false);
    app.settings().repeat.set(false);
    add_key("a", "0");
    EXPECT_FALSE(fake.throttling->opted_out);

    app.enable();
    EXPECT_TRUE(fake.throttling->opted_out);
    app.disable();
    EXPECT_FALSE(fake.throttling->opted_out);
    ASSERT_TRUE(workers_finish());

    // A run without repeat ends by itself, and throttling comes back with its end.
    app.enable();
    EXPECT_TRUE(fake.throttling->opted_out);
    ASSERT_TRUE(pump_until([&] { return !app.enabled(); }));
    EXPECT_FALSE(fake.throttling->opted_out);

    // Nothing to do: no run, nothing opted out of.
    app.clear_sequence();
    app.enable();
    EXPECT_FALSE(fake.throttling->opted_out);
}

TEST_F(RunControlTest, closing_during_a_hold_releases_the_key_before_shut_down_returns) {
    app.settings().mouse_enabled.set(false);
    add_key("a", "inf");
    view.click_hold = "inf";
    app.add_click();
    app.start_hotkey_listener();
    app.enable();
    ASSERT_TRUE(wait_for_events([](auto& ev) { return !ev.empty(); }));
    app.on_close();
    EXPECT_EQ(view.look(), "STOPPED");
    app.shut_down();
    EXPECT_EQ(app.running_workers(), 0u);
    EXPECT_EQ(fake.log.held(), 0u);
    EXPECT_TRUE(fake.guardian->watched().empty()) << "the guardian would release it again";
    const auto events = fake.log.events();
    EXPECT_EQ(events.back().type, InputEvent::Type::release);
    EXPECT_EQ(test::count_type(events, InputEvent::Type::press), 1u) << "nothing is pressed after the close";
}

TEST_F(RunControlTest, the_donation_link_opens_the_https_address) {
    app.open_donation_page();
    ASSERT_EQ(fake.browser->opened.size(), 1u);
    EXPECT_EQ(fake.browser->opened[0].rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace mivora
