// Provisional resolver until the full one lands.
#include "sequence/key_names.h"

#include "sequence/text.h"

namespace mivora {

Key parse_key(std::string_view raw) {
    const std::string name(trim_white_space(raw));
    if (name.empty()) throw KeyNameError("Key name cannot be empty.");
    const std::string lower = to_lower(name);
    if (auto k = lookup_named_key(lower)) return Key::named(*k);
    const auto chars = decode_utf8(name);
    if (chars.size() == 1) return Key::character(chars[0]);
    throw KeyNameError("Unknown key: " + quoted_literal(name) +
                       "\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a single character.");
}

MouseButton parse_mouse_button(std::string_view name) {
    const std::string lower = to_lower(name);
    if (lower == "right") return MouseButton::right;
    if (lower == "middle") return MouseButton::middle;
    return MouseButton::left;
}

std::string quoted_literal(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace mivora
