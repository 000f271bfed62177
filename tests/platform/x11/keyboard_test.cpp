// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "engine/held_input.h"
#include "platform/fake/fake_platform.h"
#include "platform/x11/keysyms.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <atomic>
#include <thread>

namespace mivora::x11::testing {
namespace {

using KeyboardTest = BackendTest;

bool is_lock(NamedKey key) {
    return key == NamedKey::caps_lock || key == NamedKey::num_lock || key == NamedKey::scroll_lock;
}

TEST_F(KeyboardTest, every_named_key_reaches_the_server_as_its_keysym) {
    // Keys the keymap lacks (F13 to F20 on a stock Xvfb) go through a lent key code, so this covers
    // both ways of pressing a named key. The key is checked while down: a lent code is put back
    // after the release.
    for (std::size_t i = 0; i < named_key_count; ++i) {
        const auto named = static_cast<NamedKey>(i);
        const Key key = Key::named(named);
        for (int tap = 0; tap < (is_lock(named) ? 2 : 1); ++tap) {  // twice: leave the lock as it was
            observer->clear();
            keyboard->press(key);
            const auto code = observer->wait_for_any(XI_RawKeyPress);
            ASSERT_TRUE(code) << named_key_name(named) << " was not pressed";
            EXPECT_EQ(test_display->keysym_of(*code), named_key_keysym(named)) << named_key_name(named);
            keyboard->release(key);
            EXPECT_TRUE(observer->wait_for(XI_RawKeyRelease, *code)) << named_key_name(named) << " was not released";
        }
    }
}

TEST_F(KeyboardTest, characters_arrive_in_the_focused_window_as_themselves_and_lent_codes_are_put_back) {
    const std::vector<KeySym> mapping_before = test_display->keyboard_mapping();
    FocusedWindow window;
    // On the plain level, on the Shift level, missing from the keymap (Latin-1, traditional and
    // Unicode keysyms), beyond the Basic Multilingual Plane.
    for (char32_t c : {U'a', U'A', U'@', U'é', U'€', U'ф', U'\U0001F600'}) {
        keyboard->press(Key::character(c));
        const auto typed = window.next_text();
        keyboard->release(Key::character(c));
        ASSERT_TRUE(typed) << utf8(c) << " did not arrive";
        EXPECT_EQ(typed->text, utf8(c));
    }
    EXPECT_TRUE(eventually([&] { return test_display->keyboard_mapping() == mapping_before; }))
        << "the keyboard mapping was not put back";
}

TEST_F(KeyboardTest, characters_arrive_as_themselves_with_caps_lock_on_and_then_off) {
    FocusedWindow window;
    const Key caps_lock = Key::named(NamedKey::caps_lock);
    const char32_t sequence[] = {U'a', U'A', U'1', U'!', U'é'};
    const std::vector<std::string> expected{"a", "A", "1", "!", "é"};
    for (const char* lock : {"on", "off"}) {
        SCOPED_TRACE(std::string("Caps Lock ") + lock);
        keyboard->tap(caps_lock);  // on the first time, off again the second
        std::vector<std::string> typed;
        for (char32_t c : sequence) {
            keyboard->press(Key::character(c));
            const auto key = window.next_text();
            keyboard->release(Key::character(c));
            typed.push_back(key ? key->text : "(nothing)");
        }
        EXPECT_EQ(typed, expected);
    }
}

// The backend keeps the keyboard map between presses and reads it again only when the server
// reports a change; changes made by other clients must still reach the next presses.
TEST_F(KeyboardTest, characters_arrive_as_themselves_after_another_client_switches_caps_lock) {
    FocusedWindow window;
    keyboard->press(Key::character(U'a'));
    ASSERT_TRUE(window.next_text());
    keyboard->release(Key::character(U'a'));
    test_display->tap(XK_Caps_Lock);
    std::string last;
    const bool honoured = eventually([&] {
        keyboard->press(Key::character(U'a'));
        const auto typed = window.next_text();
        keyboard->release(Key::character(U'a'));
        last = typed ? typed->text : "(nothing)";
        return last == "a";
    });
    test_display->tap(XK_Caps_Lock);
    EXPECT_TRUE(honoured) << "typed " << last;
}

TEST_F(KeyboardTest, a_key_another_client_moves_is_pressed_on_its_new_code) {
    ::Display* d = test_display->get();
    const Key f5 = Key::named(NamedKey::f5);
    keyboard->press(f5);
    keyboard->release(f5);
    const KeyCode old_code = XKeysymToKeycode(d, XK_F5);
    int min_code = 0, max_code = 0;
    XDisplayKeycodes(d, &min_code, &max_code);
    int spare = 0;
    for (int code = max_code; code >= min_code && spare == 0; --code) {
        int width = 0;
        KeySym* syms = XGetKeyboardMapping(d, static_cast<KeyCode>(code), 1, &width);
        bool empty = true;
        for (int i = 0; i < width; ++i) empty = empty && syms[i] == NoSymbol;
        XFree(syms);
        if (empty) spare = code;
    }
    ASSERT_NE(old_code, 0);
    ASSERT_NE(spare, 0) << "the keymap has no free key code";
    int width = 0;
    KeySym* old_syms = XGetKeyboardMapping(d, old_code, 1, &width);
    KeySym moved_sym = XK_F5, none = NoSymbol;
    XChangeKeyboardMapping(d, spare, 1, &moved_sym, 1);
    XChangeKeyboardMapping(d, old_code, 1, &none, 1);
    XSync(d, False);

    int pressed = 0;
    const bool followed = eventually([&] {
        observer->clear();
        keyboard->press(f5);
        pressed = observer->wait_for_any(XI_RawKeyPress).value_or(0);
        keyboard->release(f5);
        if (pressed != 0) observer->wait_for(XI_RawKeyRelease, pressed);
        return pressed == spare;
    });
    XChangeKeyboardMapping(d, old_code, width, old_syms, 1);
    XChangeKeyboardMapping(d, spare, 1, &none, 1);
    XSync(d, False);
    XFree(old_syms);
    EXPECT_TRUE(followed) << "F5 was pressed on code " << pressed << ", not on its new code " << spare;
}

TEST_F(KeyboardTest, missing_characters_held_together_each_get_their_own_code) {
    FocusedWindow window;
    const std::u32string text = U"é€ф";
    std::string typed;
    for (char32_t c : text) {
        keyboard->press(Key::character(c));
        const auto key = window.next_text();
        ASSERT_TRUE(key) << utf8(c) << " did not arrive";
        typed += key->text;
    }
    for (char32_t c : text) keyboard->release(Key::character(c));
    EXPECT_EQ(typed, "é€ф");
}

TEST_F(KeyboardTest, a_shift_level_character_holds_shift_only_around_its_key) {
    const KeyCode shift = XKeysymToKeycode(test_display->get(), XK_Shift_L);
    const KeyCode a = XKeysymToKeycode(test_display->get(), XK_a);
    keyboard->press(Key::character(U'A'));
    ASSERT_TRUE(observer->wait_for(XI_RawKeyPress, a));
    keyboard->release(Key::character(U'A'));
    ASSERT_TRUE(observer->wait_for(XI_RawKeyRelease, shift));

    std::vector<std::pair<int, int>> order;
    for (const auto& e : observer->events()) order.emplace_back(e.type, e.detail);
    const std::vector<std::pair<int, int>> expected{
        {XI_RawKeyPress, shift}, {XI_RawKeyPress, a}, {XI_RawKeyRelease, a}, {XI_RawKeyRelease, shift}};
    EXPECT_EQ(order, expected);
}

TEST_F(KeyboardTest, a_shift_level_character_while_shift_is_held_leaves_shift_down) {
    const KeyCode shift = XKeysymToKeycode(test_display->get(), XK_Shift_L);
    keyboard->press(Key::named(NamedKey::shift));
    keyboard->press(Key::character(U'A'));
    keyboard->release(Key::character(U'A'));
    const KeyCode a = XKeysymToKeycode(test_display->get(), XK_a);
    ASSERT_TRUE(observer->wait_for(XI_RawKeyRelease, a));
    EXPECT_EQ(test_display->keys_down(), std::vector<int>{shift}) << "the user's Shift went up with the character";
    keyboard->release(Key::named(NamedKey::shift));
}

// The keyboard sends what it is told: which releases may go out is the record's to decide. (Through
// the record, a key it does not hold is never released: the user's own hold stays.)
TEST_F(KeyboardTest, a_release_goes_out_for_a_key_another_program_pressed) {
    const std::pair<Key, KeySym> keys[] = {{Key::character(U'a'), XK_a}, {Key::named(NamedKey::f5), XK_F5}};
    for (const auto& [key, sym] : keys) {
        SCOPED_TRACE(XKeysymToString(sym));
        test_display->send_key(sym, true);
        ASSERT_TRUE(eventually([&] { return !test_display->keys_down().empty(); }));
        keyboard->release(key);
        EXPECT_TRUE(eventually([&] { return test_display->keys_down().empty(); })) << "the release was not sent";
    }
}

TEST_F(KeyboardTest, a_tap_types_each_kind_of_key_and_leaves_nothing_down) {
    // The press and the release of a tap go out together: a plain key, a Shift-level character and
    // characters the keymap lacks (whose lent code must still be put back afterwards).
    const std::vector<KeySym> mapping_before = test_display->keyboard_mapping();
    FocusedWindow window;
    for (char32_t c : {U'a', U'A', U'é', U'€'}) {
        keyboard->tap(Key::character(c));
        const auto typed = window.next_text();
        ASSERT_TRUE(typed) << utf8(c) << " did not arrive";
        EXPECT_EQ(typed->text, utf8(c));
    }
    const KeyCode shift = XKeysymToKeycode(test_display->get(), XK_Shift_L);
    const KeyCode a = XKeysymToKeycode(test_display->get(), XK_a);
    std::vector<std::pair<int, int>> shifted;
    for (const auto& e : observer->events())
        if (e.detail == shift || e.detail == a) shifted.emplace_back(e.type, e.detail);
    const std::vector<std::pair<int, int>> expected{{XI_RawKeyPress, a},     {XI_RawKeyRelease, a},
                                                    {XI_RawKeyPress, shift}, {XI_RawKeyPress, a},
                                                    {XI_RawKeyRelease, a},   {XI_RawKeyRelease, shift}};
    EXPECT_EQ(shifted, expected);
    EXPECT_TRUE(eventually([&] { return test_display->keyboard_mapping() == mapping_before; }))
        << "the keyboard mapping was not put back";
}

// A key pressed twice, released while up or tapped while held: the rules of the record over this
// keyboard, in the input contract (input_contract_test.cpp).

TEST_F(KeyboardTest, the_records_end_releases_held_keys_and_the_keyboards_end_puts_lent_codes_back) {
    const std::vector<KeySym> mapping_before = test_display->keyboard_mapping();
    fake::RecordingDiagnostics diagnostics;
    {
        HeldInput record(*keyboard, *mouse, diagnostics);
        record.keyboard().press(Key::named(NamedKey::ctrl));
        record.keyboard().press(Key::character(U'€'));
        record.keyboard().press(Key::character(U'B'));
        ASSERT_TRUE(eventually([&] { return test_display->keys_down().size() == 4; }));  // ctrl, €, shift, b
    }
    EXPECT_TRUE(eventually([&] { return test_display->keys_down().empty(); }));
    keyboard.reset();
    EXPECT_EQ(test_display->keyboard_mapping(), mapping_before);
}

TEST_F(KeyboardTest, a_character_no_keysym_carries_fails_with_a_clear_message) {
    try {
        keyboard->press(Key::character(0xD800));
        FAIL() << "pressing a surrogate succeeded";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Cannot type U+D800: no X key symbol stands for it");
    }
    keyboard->release(Key::character(0xD800));  // the player releases after a failed press
}

TEST_F(KeyboardTest, threads_pressing_at_once_share_the_connection_safely) {
    // The action player and the mouse emulator use the backend from their own threads.
    std::atomic<bool> failed{false};
    auto typist = [&](Key key) {
        try {
            for (int i = 0; i < 200; ++i) {
                keyboard->press(key);
                keyboard->release(key);
            }
        } catch (const InputError&) {
            failed = true;
        }
    };
    std::thread letters(typist, Key::character(U'x'));
    std::thread missing(typist, Key::character(U'€'));
    std::thread pointer([&] {
        for (int i = 0; i < 200; ++i) {
            mouse->move_to({100 + i, 100});
            mouse->position();
        }
    });
    letters.join();
    missing.join();
    pointer.join();
    EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace mivora::x11::testing
