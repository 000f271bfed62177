#pragma once

#include <X11/XKBlib.h>

#include <optional>
#include <vector>

namespace mivora::x11 {

// Where a key sits: its key code, and whether Shift must be held for it to type what was asked.
struct KeyPlace {
    KeyCode code = 0;
    bool shift = false;
};

// The server's keyboard map and modifier state, read fresh on construction (two round trips), so
// a change of layout since the last key is seen.
class KeyboardMap {
public:
    // Throws InputError when the server does not describe its keyboard.
    explicit KeyboardMap(::Display* display);
    ~KeyboardMap();
    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // A key that carries `sym` on its first level in the active group.
    std::optional<KeyCode> find_keysym(KeySym sym) const;
    // A key that types `c` with the modifiers now in effect, alone or with Shift added.
    std::optional<KeyPlace> find_character(char32_t c) const;
    // Every key that types `c` in the active group at some level, whatever the modifiers now in
    // effect; `shift` when only a level above the first has it.
    std::vector<KeyPlace> all_places_of(char32_t c) const;
    // Key codes that carry no symbol in any group: free to be lent to a missing key.
    std::vector<KeyCode> unused_codes() const;

private:
    int group_of(KeyCode code) const;
    int level_of(KeyCode code, int group, unsigned modifiers) const;

    XkbDescPtr desc_ = nullptr;
    XkbStateRec state_{};
};

}  // namespace mivora::x11
