#include "sequence/key_names.h"

#include "text/utf8.h"
#include "text/unicode.h"

#include <algorithm>
#include <utility>

namespace mivora {
namespace {

// Other spellings people type, each standing for a name of the named-key table. They are consulted
// only after the table, so a name the table knows ("ctrl", "alt", "shift") keeps its own key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> aliases{{
    {"ctrl", "ctrl_l"},
    {"control", "ctrl_l"},
    {"alt", "alt_l"},
    {"shift", "shift_l"},
    {"win", "cmd"},
    {"windows", "cmd"},
    {"del", "delete"},
    {"ins", "insert"},
    {"pgup", "pageup"},
    {"pgdn", "pagedown"},
}};

std::optional<NamedKey> lookup_alias(std::string_view lower_name) {
    const auto it = std::find_if(aliases.begin(), aliases.end(), [&](const auto& a) { return a.first == lower_name; });
    if (it == aliases.end()) return std::nullopt;
    return lookup_named_key(it->second);
}

void append_hex_escape(std::string& out, char32_t c) {
    static constexpr char digits[] = "0123456789abcdef";
    int width = 8;
    if (c <= 0xFF) {
        out += "\\x", width = 2;
    } else if (c <= 0xFFFF) {
        out += "\\u", width = 4;
    } else {
        out += "\\U";
    }
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
}

}  // namespace

Key parse_key(std::string_view raw) {
    const std::string_view name = trim_white_space(raw);
    if (name.empty()) throw KeyNameError("Key name cannot be empty.");

    const std::string lower = to_lower(name);
    if (lower == "space") return Key::named(NamedKey::space);
    if (const auto key = lookup_named_key(lower)) return Key::named(*key);
    if (const auto key = lookup_alias(lower)) return Key::named(*key);

    const std::u32string chars = decode_utf8(name);
    if (chars.size() == 1) return Key::character(chars.front());

    throw KeyNameError("Unknown key: " + quoted_literal(name) +
                       "\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a single character.");
}

MouseButton parse_mouse_button(std::string_view name) {
    const std::string lower = to_lower(name);
    if (lower == "right") return MouseButton::right;
    if (lower == "middle") return MouseButton::middle;
    if (lower == "left") return MouseButton::left;
    throw KeyNameError("Unknown mouse button: " + quoted_literal(name) + "\nUse 'left', 'right' or 'middle'.");
}

std::string quoted_literal(std::string_view name) {
    const std::u32string chars = decode_utf8(name);
    const bool has_single = chars.find(U'\'') != std::u32string::npos;
    const bool has_double = chars.find(U'"') != std::u32string::npos;
    const char32_t quote = has_single && !has_double ? U'"' : U'\'';

    std::string out;
    out += static_cast<char>(quote);
    for (const char32_t c : chars) {
        if (c == quote || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (!is_printable(c)) {
            append_hex_escape(out, c);
        } else {
            out += encode_utf8(c);
        }
    }
    out += static_cast<char>(quote);
    return out;
}

}  // namespace mivora
