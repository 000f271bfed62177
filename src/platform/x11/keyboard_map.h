#pragma once

#include <X11/XKBlib.h>

#include <optional>
#include <utility>
#include <vector>

namespace mivora::x11 {

// Where a key sits: its key code, and whether Shift must be held for it to type what was asked.
struct KeyPlace {
    KeyCode code = 0;
    bool shift = false;
};

// The server's keyboard map and modifier state, read fresh on construction (two round trips), so
// a change of layout since the last key is seen. One map never changes: a change of the server's
// is a new map. So it keeps what it has found for the keys asked of it (a sequence asks for the same
// few at every press, and a search walks every key code). Not for use from two threads at once.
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
    std::optional<KeyPlace> search_character(char32_t c) const;
    int group_of(KeyCode code) const;
    int level_of(KeyCode code, int group, unsigned modifiers) const;

    XkbDescPtr desc_ = nullptr;
    XkbStateRec state_{};
    mutable std::vector<std::pair<KeySym, std::optional<KeyCode>>> keysyms_found_;
    mutable std::vector<std::pair<char32_t, std::optional<KeyPlace>>> characters_found_;
};

}  // namespace mivora::x11
