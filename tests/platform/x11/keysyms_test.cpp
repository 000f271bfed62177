// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "platform/x11/keysyms.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

namespace mivora::x11 {
namespace {

TEST(Keysyms, every_named_key_has_a_keysym_xlib_knows) {
    for (std::size_t i = 0; i < named_key_count; ++i) {
        const auto key = static_cast<NamedKey>(i);
        const KeySym sym = named_key_keysym(key);
        EXPECT_NE(sym, static_cast<KeySym>(NoSymbol)) << named_key_name(key);
        EXPECT_NE(XKeysymToString(sym), nullptr) << named_key_name(key);
    }
}

TEST(Keysyms, named_keys_press_the_usual_x_keys) {
    // Names as X spells them, so the expectation does not come from the table under test.
    const struct {
        NamedKey key;
        const char* x_name;
    } cases[] = {
        {NamedKey::shift, "Shift_L"},
        {NamedKey::shift_l, "Shift_L"},
        {NamedKey::shift_r, "Shift_R"},
        {NamedKey::ctrl, "Control_L"},
        {NamedKey::ctrl_r, "Control_R"},
        {NamedKey::alt, "Alt_L"},
        {NamedKey::alt_r, "Alt_R"},
        {NamedKey::alt_gr, "ISO_Level3_Shift"},
        {NamedKey::cmd, "Super_L"},
        {NamedKey::cmd_r, "Super_R"},
        {NamedKey::menu, "Menu"},
        {NamedKey::enter, "Return"},
        {NamedKey::page_up, "Prior"},
        {NamedKey::page_down, "Next"},
        {NamedKey::f1, "F1"},
        {NamedKey::f12, "F12"},
        {NamedKey::f20, "F20"},
        {NamedKey::print_screen, "Print"},
        {NamedKey::caps_lock, "Caps_Lock"},
        {NamedKey::media_play_pause, "XF86AudioPlay"},
        {NamedKey::media_previous, "XF86AudioPrev"},
        {NamedKey::media_volume_mute, "XF86AudioMute"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(named_key_keysym(c.key), XStringToKeysym(c.x_name)) << named_key_name(c.key);
    }
}

TEST(Keysyms, characters_take_latin1_traditional_or_unicode_keysyms) {
    const struct {
        char32_t c;
        KeySym sym;
    } cases[] = {
        {U'a', XK_a},
        {U'A', XK_A},
        {U' ', XK_space},
        {U'é', XK_eacute},
        {U'€', XK_EuroSign},  // traditional keysym, as keymaps carry it
        {U'ф', XK_Cyrillic_ef},
        {U'ą', XK_aogonek},
        {U'\U0001F600', 0x0101F600},  // no traditional keysym: the Unicode one
        {U'\u0531', 0x01000531},
        {0xD800, NoSymbol},  // a surrogate is no character
        {0x110000, NoSymbol},
        {0x01, NoSymbol},  // a control without a key
    };
    for (const auto& c : cases) {
        EXPECT_EQ(character_keysym(c.c), c.sym) << describe_character(c.c);
        if (c.sym != NoSymbol) {
            EXPECT_EQ(keysym_character(c.sym), c.c) << describe_character(c.c);
        }
    }
}

TEST(Keysyms, keysyms_that_type_no_character_give_none) {
    for (KeySym sym : {KeySym{XK_F12}, KeySym{XK_Shift_L}, KeySym{XK_Return}, KeySym{XK_KP_1}, KeySym{XK_dead_acute},
                       KeySym{NoSymbol}, KeySym{0x01110000}}) {
        EXPECT_EQ(keysym_character(sym), 0u) << std::hex << sym;
    }
    // The Unicode keysym of a character with a traditional one still types it.
    EXPECT_EQ(keysym_character(0x010020AC), U'€');
}

TEST(Keysyms, characters_are_described_by_code_point_and_glyph) {
    EXPECT_EQ(describe_character(U'€'), "U+20AC (€)");
    EXPECT_EQ(describe_character(0x01), "U+0001");
    EXPECT_EQ(describe_character(U'\U0001F600'), "U+1F600 (\U0001F600)");
}

}  // namespace
}  // namespace mivora::x11
