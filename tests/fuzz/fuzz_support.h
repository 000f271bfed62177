#pragma once

// Helpers of the fuzz targets. They are written apart from the code under test (their own UTF-8
// decoder, their own list of white space) so that a target checks the library instead of
// repeating it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken invariant is a crash for libFuzzer: it keeps the input as an artifact.
#define FUZZ_CHECK(condition, what)                                                                    \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, #condition, \
                         std::string(what).c_str());                                                   \
            std::abort();                                                                              \
        }                                                                                              \
    } while (false)

namespace mivora::fuzz {

// One code point decoded strictly (no overlong forms, surrogates or values past U+10FFFF), with its
// length in bytes; an ill-formed byte gives `ill_formed` and length 1.
inline constexpr char32_t ill_formed = 0xFFFFFFFF;

struct CodePoint {
    char32_t value;
    std::size_t length;
};

inline CodePoint decode_one(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    const std::size_t length = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > s.size()) return {ill_formed, 1};
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {ill_formed, 1};
        c = (c << 6) | (b & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {ill_formed, 1};
    return {c, length};
}

inline bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const CodePoint cp = decode_one(s, i);
        if (cp.value == ill_formed) return false;
        i += cp.length;
    }
    return true;
}

// The characters with Unicode's White_Space property (PropList.txt).
inline bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without the white space at both ends.
inline std::string_view trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const CodePoint cp = decode_one(s, begin);
        if (!is_white_space(cp.value)) break;
        begin += cp.length;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < s.size();) {
        const CodePoint cp = decode_one(s, i);
        i += cp.length;
        if (!is_white_space(cp.value)) end = i;
    }
    return s.substr(begin, end - begin);
}

inline std::string printable(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        }
    }
    return out;
}

}  // namespace mivora::fuzz
