#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace mivora {

// Keys that have names. The values are portable: each backend maps every one of them to its own
// native code, so a name resolves to the same key on every platform.
enum class NamedKey : std::uint16_t {
    space, enter, tab, backspace, delete_key, insert, home, end, caps_lock, escape,
    shift, shift_l, shift_r, ctrl, ctrl_l, ctrl_r, alt, alt_l, alt_r, alt_gr, cmd, cmd_r, menu,
    up, down, left, right, page_up, page_down,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    f13, f14, f15, f16, f17, f18, f19, f20,
    num_lock, scroll_lock, print_screen, pause,
    media_play_pause, media_next, media_previous, media_volume_up, media_volume_down, media_volume_mute,
};

inline constexpr std::size_t named_key_count = static_cast<std::size_t>(NamedKey::media_volume_mute) + 1;

// A key to press: a named key, or a character key standing for one Unicode character as typed.
struct Key {
    enum class Kind : std::uint8_t { named, character };

    Kind kind = Kind::named;
    std::uint32_t code = 0;  // a NamedKey value, or a Unicode code point

    static constexpr Key named(NamedKey k) { return {Kind::named, static_cast<std::uint32_t>(k)}; }
    static constexpr Key character(char32_t c) { return {Kind::character, static_cast<std::uint32_t>(c)}; }

    bool is_named() const { return kind == Kind::named; }
    NamedKey named_key() const { return static_cast<NamedKey>(code); }
    char32_t character_value() const { return static_cast<char32_t>(code); }

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

enum class MouseButton : std::uint8_t { left, right, middle };

// Something that can be pressed and held: a key or a mouse button.
using Input = std::variant<Key, MouseButton>;

// The named-key table: looks a key up by its exact lower-case name ("esc" and "escape" give the same
// key). Absence is an ordinary outcome.
std::optional<NamedKey> lookup_named_key(std::string_view lower_name);

// The canonical name of a named key ("escape", "page_up" is "pageup"), for messages and tests.
std::string_view named_key_name(NamedKey key);

}  // namespace mivora
