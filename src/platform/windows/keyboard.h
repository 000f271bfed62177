#pragma once

#include "platform/input.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace mivora::win {

// How one character is typed: the key the layout has for it and the modifiers it needs, or, when
// the layout has no key for it, its UTF-16 units.
struct CharacterStroke {
    WORD virtual_key = 0;  // 0: typed as UTF-16 units
    WORD scan = 0;
    bool extended = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    std::wstring units;
};

// The stroke that types `c` on keyboard layout `layout` with Caps Lock on or off: a letter's key
// with Shift turned round while Caps Lock is on. Throws InputError for a value that is no character.
CharacterStroke stroke_for(char32_t c, HKL layout, bool caps_lock);

// The events that press (or release) a key. Presses put the modifiers down first; releases let the
// key go first and the modifiers after, in reverse order.
std::vector<INPUT> events_for(NamedKey key, bool up);
std::vector<INPUT> events_for(const CharacterStroke& stroke, bool up);
// The events that would press `key` now, a character on the foreground window's layout and with
// Caps Lock as it is.
std::vector<INPUT> press_events_for(Key key);

// The keyboard through SendInput: a plain sender, with no rules about what is held
// (engine/held_input.h has them). A character key is translated on the foreground window's layout,
// with Caps Lock as it is, when it is pressed, and that translation is kept until its release,
// which lets go of exactly what the press pressed even if the layout changed in between; a
// character never pressed is released as the layout has it now. A modifier the character needs
// that is down already is left down.
class WinKeyboard final : public Keyboard {
public:
    void press(Key key) override;
    void release(Key key) override;
    // The press and the release go out in one SendInput call.
    void tap(Key key) override;

private:
    std::mutex mutex_;
    std::map<char32_t, CharacterStroke> held_;
};

}  // namespace mivora::win
