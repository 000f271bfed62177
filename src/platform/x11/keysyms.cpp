#include "platform/x11/keysyms.h"

#include "text/utf8.h"
#include "text/unicode.h"

#include "platform/x11/keysym_unicode_table.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace mivora::x11 {
namespace {

constexpr KeySym unicode_keysym_base = 0x01000000;

bool is_latin1_printable(char32_t c) {
    return (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff);
}

struct Tables {
    std::vector<KeysymCharacter> by_keysym;
    std::vector<KeysymCharacter> by_character;
};

const Tables& tables() {
    static const Tables t = [] {
        Tables result;
        result.by_keysym.assign(keysym_characters, keysym_characters + keysym_character_count);
        result.by_character = result.by_keysym;
        std::stable_sort(result.by_keysym.begin(), result.by_keysym.end(),
                         [](const auto& a, const auto& b) { return a.keysym < b.keysym; });
        std::stable_sort(result.by_character.begin(), result.by_character.end(),
                         [](const auto& a, const auto& b) { return a.code_point < b.code_point; });
        return result;
    }();
    return t;
}

}  // namespace

KeySym named_key_keysym(NamedKey key) {
    // A switch rather than a table, so the compiler names any key added to NamedKey and left out here.
    // clang-format off
    switch (key) {
        case NamedKey::space: return XK_space;
        case NamedKey::enter: return XK_Return;
        case NamedKey::tab: return XK_Tab;
        case NamedKey::backspace: return XK_BackSpace;
        case NamedKey::delete_key: return XK_Delete;
        case NamedKey::insert: return XK_Insert;
        case NamedKey::home: return XK_Home;
        case NamedKey::end: return XK_End;
        case NamedKey::caps_lock: return XK_Caps_Lock;
        case NamedKey::escape: return XK_Escape;
        // The keys "without regard to side" press the left-hand one.
        case NamedKey::shift: return XK_Shift_L;
        case NamedKey::shift_l: return XK_Shift_L;
        case NamedKey::shift_r: return XK_Shift_R;
        case NamedKey::ctrl: return XK_Control_L;
        case NamedKey::ctrl_l: return XK_Control_L;
        case NamedKey::ctrl_r: return XK_Control_R;
        case NamedKey::alt: return XK_Alt_L;
        case NamedKey::alt_l: return XK_Alt_L;
        case NamedKey::alt_r: return XK_Alt_R;
        case NamedKey::alt_gr: return XK_ISO_Level3_Shift;
        case NamedKey::cmd: return XK_Super_L;
        case NamedKey::cmd_r: return XK_Super_R;
        case NamedKey::menu: return XK_Menu;
        case NamedKey::up: return XK_Up;
        case NamedKey::down: return XK_Down;
        case NamedKey::left: return XK_Left;
        case NamedKey::right: return XK_Right;
        case NamedKey::page_up: return XK_Prior;
        case NamedKey::page_down: return XK_Next;
        case NamedKey::f1: return XK_F1;
        case NamedKey::f2: return XK_F2;
        case NamedKey::f3: return XK_F3;
        case NamedKey::f4: return XK_F4;
        case NamedKey::f5: return XK_F5;
        case NamedKey::f6: return XK_F6;
        case NamedKey::f7: return XK_F7;
        case NamedKey::f8: return XK_F8;
        case NamedKey::f9: return XK_F9;
        case NamedKey::f10: return XK_F10;
        case NamedKey::f11: return XK_F11;
        case NamedKey::f12: return XK_F12;
        case NamedKey::f13: return XK_F13;
        case NamedKey::f14: return XK_F14;
        case NamedKey::f15: return XK_F15;
        case NamedKey::f16: return XK_F16;
        case NamedKey::f17: return XK_F17;
        case NamedKey::f18: return XK_F18;
        case NamedKey::f19: return XK_F19;
        case NamedKey::f20: return XK_F20;
        case NamedKey::num_lock: return XK_Num_Lock;
        case NamedKey::scroll_lock: return XK_Scroll_Lock;
        case NamedKey::print_screen: return XK_Print;
        case NamedKey::pause: return XK_Pause;
        case NamedKey::media_play_pause: return XF86XK_AudioPlay;
        case NamedKey::media_next: return XF86XK_AudioNext;
        case NamedKey::media_previous: return XF86XK_AudioPrev;
        case NamedKey::media_volume_up: return XF86XK_AudioRaiseVolume;
        case NamedKey::media_volume_down: return XF86XK_AudioLowerVolume;
        case NamedKey::media_volume_mute: return XF86XK_AudioMute;
    }
    // clang-format on
    return NoSymbol;
}

KeySym character_keysym(char32_t c) {
    if (is_latin1_printable(c)) return c;
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return NoSymbol;
    const auto& list = tables().by_character;
    const auto it = std::lower_bound(list.begin(), list.end(), c,
                                     [](const KeysymCharacter& e, char32_t v) { return e.code_point < v; });
    if (it != list.end() && it->code_point == c) return it->keysym;
    if (c < 0x100) return NoSymbol;  // controls: only the traditional keysyms above carry them
    return unicode_keysym_base + c;
}

char32_t keysym_character(KeySym sym) {
    if (sym < 0x100) return is_latin1_printable(static_cast<char32_t>(sym)) ? static_cast<char32_t>(sym) : 0;
    if ((sym & 0xff000000) == unicode_keysym_base) {
        const auto c = static_cast<char32_t>(sym - unicode_keysym_base);
        return c <= 0x10ffff ? c : 0;
    }
    const auto& list = tables().by_keysym;
    const auto it = std::lower_bound(list.begin(), list.end(), sym,
                                     [](const KeysymCharacter& e, KeySym v) { return e.keysym < v; });
    return it != list.end() && it->keysym == sym ? it->code_point : 0;
}

std::string describe_character(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string text = code;
    if (c > 0x10ffff || !is_printable(c)) return text;
    return text + " (" + encode_utf8(c) + ")";
}

// clang-format off
unsigned x_button(MouseButton button) {
    switch (button) {
        case MouseButton::left: return Button1;
        case MouseButton::middle: return Button2;
        case MouseButton::right: return Button3;
    }
    return Button1;
}
// clang-format on

}  // namespace mivora::x11
