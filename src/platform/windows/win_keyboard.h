#pragma once

#include "platform/input.h"
#include "platform/windows/win_guardian.h"

#include <map>
#include <memory>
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

// The stroke for `c` on keyboard layout `layout`. Throws InputError for a value that is no character.
CharacterStroke stroke_for(char32_t c, HKL layout);

// The events that press (or release) a key. Presses put the modifiers down first; releases let the
// key go first and the modifiers after, in reverse order.
std::vector<INPUT> events_for(NamedKey key, bool up);
std::vector<INPUT> events_for(const CharacterStroke& stroke, bool up);

// The keyboard through SendInput. A character key is translated on the foreground window's layout
// when it is pressed; its release lets go of exactly what the press pressed, even if the layout
// changed in between.
class WinKeyboard final : public Keyboard {
public:
    // `guardian`, if any, is kept alive as long as the keyboard can press.
    explicit WinKeyboard(std::shared_ptr<Guardian> guardian = nullptr) : guardian_(std::move(guardian)) {}
    void press(Key key) override;
    void release(Key key) override;
    // The press and the release go out in one SendInput call.
    void tap(Key key) override;

private:
    std::shared_ptr<Guardian> guardian_;
    std::mutex mutex_;
    std::map<char32_t, CharacterStroke> held_;
};

}  // namespace mivora::win
