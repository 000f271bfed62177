// parse_key on any bytes: it gives a key that the name stands for, or fails with one of its two
// messages, and the name quoted in the second reads back to the name as typed.
#include "fuzz_support.h"
#include "sequence/key_names.h"
#include "text/utf8.h"
#include "text/unicode.h"

#include <algorithm>
#include <cstdint>

namespace mivora::fuzz {
namespace {

constexpr std::string_view empty_message = "Key name cannot be empty.";
constexpr std::string_view unknown_prefix = "Unknown key: ";
constexpr std::string_view unknown_suffix =
    "\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a single character.";
constexpr std::string_view aliases[] = {"ctrl",    "control", "alt", "shift", "win",
                                        "windows", "del",     "ins", "pgup",  "pgdn"};

int lower_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted literal back into code points, and fails the run on anything quoted_literal must
// not write: a bad escape, a longer escape than needed, an escape of a character that can be
// shown, a bare enclosing quote, a raw character that cannot be shown, or bytes that are not UTF-8.
std::u32string unquote(std::string_view quoted) {
    FUZZ_CHECK(quoted.size() >= 2, printable(quoted));
    const char quote = quoted.front();
    FUZZ_CHECK((quote == '\'' || quote == '"') && quoted.back() == quote, printable(quoted));
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    std::u32string out;
    for (std::size_t i = 0; i < inner.size();) {
        if (inner[i] != '\\') {
            const CodePoint cp = decode_one(inner, i);
            FUZZ_CHECK(cp.value != ill_formed, "the message is not UTF-8: " + printable(quoted));
            FUZZ_CHECK(cp.value != static_cast<char32_t>(quote), "a bare enclosing quote: " + printable(quoted));
            FUZZ_CHECK(is_printable(cp.value), "a raw character that cannot be shown: " + printable(quoted));
            out += cp.value;
            i += cp.length;
            continue;
        }
        FUZZ_CHECK(i + 1 < inner.size(), "a backslash at the end: " + printable(quoted));
        const char escape = inner[i + 1];
        i += 2;
        std::size_t digits = 0;
        switch (escape) {
            case '\\':
                out += U'\\';
                continue;
            case 't':
                out += U'\t';
                continue;
            case 'n':
                out += U'\n';
                continue;
            case 'r':
                out += U'\r';
                continue;
            case '\'':
                FUZZ_CHECK(quote == '\'', "a needless escaped quote: " + printable(quoted));
                out += U'\'';
                continue;
            case 'x':
                digits = 2;
                break;
            case 'u':
                digits = 4;
                break;
            case 'U':
                digits = 8;
                break;
            default:
                FUZZ_CHECK(false, "an unknown escape: " + printable(quoted));
        }
        FUZZ_CHECK(i + digits <= inner.size(), "a short escape: " + printable(quoted));
        char32_t c = 0;
        for (std::size_t k = 0; k < digits; ++k) {
            const int digit = lower_hex_digit(inner[i + k]);
            FUZZ_CHECK(digit >= 0, "not a lower-case hex digit: " + printable(quoted));
            c = c * 16 + static_cast<char32_t>(digit);
        }
        i += digits;
        const bool shortest = digits == 2 ? c <= 0xFF : digits == 4 ? c > 0xFF && c <= 0xFFFF : c > 0xFFFF;
        FUZZ_CHECK(shortest, "not the shortest escape: " + printable(quoted));
        FUZZ_CHECK(!is_printable(c) && c != U'\t' && c != U'\n' && c != U'\r',
                   "an escaped character that has a better form: " + printable(quoted));
        out += c;
    }
    return out;
}

void check_key(std::string_view name, const std::u32string& chars, Key key) {
    FUZZ_CHECK(!name.empty(), "a name of white space resolved");
    const std::string lower = to_lower(name);
    const auto named = lookup_named_key(lower);
    if (named) {
        FUZZ_CHECK(key == Key::named(*named), "the named-key table comes first: " + printable(name));
    } else if (key.is_named()) {
        FUZZ_CHECK(std::find(std::begin(aliases), std::end(aliases), lower) != std::end(aliases),
                   "a named key from a name that is neither in the table nor an alias: " + printable(name));
    } else {
        FUZZ_CHECK(chars.size() == 1 && key.character_value() == chars.front(),
                   "a character key that is not the one character typed: " + printable(name));
    }
}

void check_message(std::string_view name, const std::u32string& chars, std::string_view message) {
    if (name.empty()) {
        FUZZ_CHECK(message == empty_message, printable(message));
        return;
    }
    FUZZ_CHECK(message.starts_with(unknown_prefix) && message.ends_with(unknown_suffix), printable(message));
    FUZZ_CHECK(chars.size() > 1, "a single character was refused: " + printable(name));
    FUZZ_CHECK(!lookup_named_key(to_lower(name)), "a name of the table was refused: " + printable(name));
    const std::string_view quoted =
        message.substr(unknown_prefix.size(), message.size() - unknown_prefix.size() - unknown_suffix.size());
    const bool has_single = chars.find(U'\'') != std::u32string::npos;
    const bool has_double = chars.find(U'"') != std::u32string::npos;
    FUZZ_CHECK(quoted.front() == (has_single && !has_double ? '"' : '\''), "the wrong quote: " + printable(quoted));
    FUZZ_CHECK(unquote(quoted) == chars, "the quoted name does not read back: " + printable(quoted));
}

}  // namespace
}  // namespace mivora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivora;
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string_view name = fuzz::trim(raw);
    const std::u32string chars = decode_utf8(name);
    try {
        fuzz::check_key(name, chars, parse_key(raw));
    } catch (const KeyNameError& e) {
        fuzz::check_message(name, chars, e.what());
    }
    try {
        parse_mouse_button(raw);
    } catch (const KeyNameError&) {
    }
    return 0;
}
