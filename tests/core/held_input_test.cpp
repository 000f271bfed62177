// The record of held input itself, over the fake platform: what it holds, what it tells the guardian
// and when, and how it fails. The rules seen from outside the adapters are in the input contract.
#include "engine/held_input.h"
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

using fake::FakeGuardian;
using fake::InputEvent;
using Report = FakeGuardian::Report;

const Key key_a = Key::character(U'a');
const Key key_b = Key::character(U'b');
const Key key_c = Key::character(U'c');

class HeldInputTest : public ::testing::Test {
protected:
    fake::FakePlatform fake;
    FakeGuardian& guardian = *fake.guardian;
    fake::RecordingDiagnostics diagnostics;
    HeldInput record{*fake.platform.keyboard, *fake.platform.mouse, diagnostics, fake.platform.guardian.get()};
    Keyboard& keyboard = record.keyboard();
    Mouse& mouse = record.mouse();
};

TEST_F(HeldInputTest, tells_the_guardian_of_a_press_before_it_is_sent_and_of_a_release_after) {
    keyboard.press(key_a);             // event 0
    keyboard.release(key_a);           // event 1
    mouse.click(MouseButton::left);    // events 2, 3
    keyboard.tap(key_b);               // events 4, 5
    mouse.press(MouseButton::middle);  // event 6
    mouse.press(MouseButton::middle);  // held: nothing sent, nothing told
    keyboard.release(key_c);           // not held: the same
    const std::vector<Report> expected{
        {true, key_a, 0}, {false, key_a, 2}, {true, MouseButton::left, 2},   {false, MouseButton::left, 4},
        {true, key_b, 4}, {false, key_b, 6}, {true, MouseButton::middle, 6},
    };
    EXPECT_EQ(guardian.reports(), expected);
    EXPECT_EQ(fake.log.events().size(), 7u);
}

TEST_F(HeldInputTest, holds_each_key_and_button_once_in_the_order_pressed) {
    keyboard.press(key_a);
    mouse.press(MouseButton::left);
    keyboard.press(key_b);
    keyboard.press(key_a);
    EXPECT_EQ(record.held(), (std::vector<Input>{key_a, MouseButton::left, key_b}));
    mouse.release(MouseButton::left);
    keyboard.tap(key_a);
    EXPECT_EQ(record.held(), std::vector<Input>{key_b});
    EXPECT_EQ(guardian.watched(), (std::vector<std::variant<Key, MouseButton>>{key_b}));
}

TEST_F(HeldInputTest, moves_pass_straight_through) {
    fake.mouse->set_position({3, 4});
    EXPECT_EQ(mouse.position(), (Point{3, 4}));
    mouse.move_to({10, 20});
    const std::vector<InputEvent> moved{{InputEvent::Type::move, Point{10, 20}, {}}};
    EXPECT_EQ(fake.log.events(), moved);
    EXPECT_TRUE(record.held().empty());
    EXPECT_TRUE(guardian.reports().empty());
}

TEST_F(HeldInputTest, a_failed_press_or_tap_is_undone_and_nothing_stays_held) {
    fake.keyboard->fail_presses_of(key_a, "no key code for a");
    for (bool as_tap : {false, true}) {
        SCOPED_TRACE(as_tap ? "tap" : "press");
        fake.log.clear();
        EXPECT_THROW(as_tap ? keyboard.tap(key_a) : keyboard.press(key_a), InputError);
        // Part of a press may have gone out (a character's Shift): its release goes after it.
        const std::vector<InputEvent> undone{{InputEvent::Type::release, key_a, {}}};
        EXPECT_EQ(fake.log.events(), undone);
        EXPECT_TRUE(record.held().empty());
        EXPECT_TRUE(guardian.watched().empty());
        // The player releases after a failed press: there is nothing left to send.
        keyboard.release(key_a);
        EXPECT_EQ(fake.log.events().size(), 1u);
    }
}

TEST_F(HeldInputTest, a_press_whose_undo_fails_too_is_left_to_the_guardian) {
    fake.keyboard->fail_presses_of(key_a, "the display is gone");
    fake.keyboard->fail_releases_of(key_a, "the display is gone");
    EXPECT_THROW(keyboard.press(key_a), InputError);
    EXPECT_TRUE(record.held().empty());
    EXPECT_EQ(guardian.watched(), (std::vector<std::variant<Key, MouseButton>>{key_a})) << "it may be down";
}

TEST_F(HeldInputTest, a_failed_release_keeps_the_key_held_for_the_next_try) {
    keyboard.press(key_a);
    fake.keyboard->fail_releases_of(key_a, "Cannot release 'a'");
    EXPECT_THROW(keyboard.release(key_a), InputError);
    EXPECT_EQ(record.held(), std::vector<Input>{key_a});
    EXPECT_EQ(guardian.watched(), (std::vector<std::variant<Key, MouseButton>>{key_a}));

    fake.keyboard->stop_failing();
    keyboard.release(key_a);
    EXPECT_TRUE(record.held().empty());
    EXPECT_TRUE(guardian.watched().empty());
    EXPECT_EQ(fake.log.held(), 0u);
}

TEST_F(HeldInputTest, release_all_tries_everything_and_then_throws_the_first_failure) {
    keyboard.press(key_a);
    keyboard.press(key_b);
    mouse.press(MouseButton::right);
    keyboard.press(key_c);
    fake.keyboard->fail_releases_of(key_b, "Cannot release 'b'");
    fake.log.clear();
    try {
        record.release_all();
        FAIL() << "the failure was not reported";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Cannot release 'b'");
    }
    const std::vector<InputEvent> newest_first{{InputEvent::Type::release, key_c, {}},
                                               {InputEvent::Type::release, MouseButton::right, {}},
                                               {InputEvent::Type::release, key_a, {}}};
    EXPECT_EQ(fake.log.events(), newest_first);
    EXPECT_EQ(record.held(), std::vector<Input>{key_b});
    EXPECT_EQ(guardian.watched(), (std::vector<std::variant<Key, MouseButton>>{key_b}));

    fake.keyboard->stop_failing();
    record.release_all();
    EXPECT_TRUE(record.held().empty());
    EXPECT_TRUE(guardian.watched().empty());
}

TEST(HeldInput, works_without_a_guardian_and_its_end_releases_what_is_held) {
    fake::FakePlatform fake;
    fake::RecordingDiagnostics diagnostics;
    {
        HeldInput record(*fake.platform.keyboard, *fake.platform.mouse, diagnostics);
        record.keyboard().press(key_a);
        record.mouse().press(MouseButton::left);
        EXPECT_EQ(fake.log.held(), 2u);
    }
    EXPECT_EQ(fake.log.held(), 0u);
    EXPECT_TRUE(fake.guardian->reports().empty());
}

}  // namespace
}  // namespace mivora
