#pragma once

#include "model/key.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mivora {

// A key name that does not resolve; what() is the message shown to the user unchanged.
class KeyNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The suggestions of the key-name box, in order.
inline constexpr std::array<std::string_view, 31> common_keys{
    "space", "enter", "tab", "backspace", "delete", "escape", "shift", "shift_l", "shift_r", "ctrl", "ctrl_l",
    "ctrl_r", "alt", "alt_l", "alt_r", "cmd", "up", "down", "left", "right", "home", "end", "pageup",
    "pagedown", "insert", "caps_lock", "f1", "f2", "f3", "f4", "f5"};

// Resolves a typed key name (UTF-8): trimmed, then "space", the named-key table, the aliases, and
// finally a single character as typed. Throws KeyNameError with the user-facing message.
Key parse_key(std::string_view raw);

// "left", "right" or "middle" in any case, for command lines and test helpers (the window picks a
// button from its drop-down). Throws KeyNameError for any other name.
MouseButton parse_mouse_button(std::string_view name);

// The name written as a quoted literal for messages: 'foo', "it's", with \\, \t, \n, \r, \xNN,
// \uNNNN and \UNNNNNNNN escapes for the characters that are not printable.
std::string quoted_literal(std::string_view name);

}  // namespace mivora
