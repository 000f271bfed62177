#include "text/utf8.h"
#include "text/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace mivora {
namespace {

TEST(Text, decode_utf8_reads_every_encoding_length) {
    EXPECT_EQ(decode_utf8("a\u00e9\u20ac\U0001f600"), U"a\u00e9\u20ac\U0001f600");
    EXPECT_EQ(decode_utf8("\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"),
              (std::u32string{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}));
    EXPECT_EQ(decode_utf8(std::string_view("a\0b", 3)), (std::u32string{U'a', 0, U'b'}));
}

TEST(Text, decode_utf8_replaces_each_maximal_ill_formed_part) {
    // Expected values are what Python's bytes.decode('utf-8', 'replace') gives.
    struct Case {
        const char* bytes;
        std::u32string expected;
    };
    const char32_t r = U'\ufffd';
    const Case cases[] = {
        {"\x80", {r}},                              // stray continuation byte
        {"z\xffz", {U'z', r, U'z'}},                // byte that never occurs
        {"\xc0\xaf", {r, r}},                       // overlong "/"
        {"\xe0\x80\xaf", {r, r, r}},                // overlong, three bytes
        {"\xed\xa0\x80", {r, r, r}},                // encoded surrogate U+D800
        {"\xf4\x90\x80\x80", {r, r, r, r}},         // beyond U+10FFFF
        {"\xf8\x88\x80\x80\x80", {r, r, r, r, r}},  // five-byte form
        {"\xe2\x82z", {r, U'z'}},                   // truncated: the next character survives
        {"\xf0\x9f\x98", {r}},                      // truncated at the end
        {"\xc3", {r}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decode_utf8(c.bytes), c.expected);
    }
}

TEST(Text, encode_utf8_round_trips_and_replaces_what_has_no_encoding) {
    const std::u32string boundaries{0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
    EXPECT_EQ(decode_utf8(encode_utf8(boundaries)), boundaries);
    EXPECT_EQ(encode_utf8(U'\u00e9'), "\xc3\xa9");
    EXPECT_EQ(encode_utf8(static_cast<char32_t>(0xD800)), "\ufffd");
    EXPECT_EQ(encode_utf8(static_cast<char32_t>(0x110000)), "\ufffd");
}

TEST(Text, trim_white_space_removes_unicode_white_space_at_both_ends_only) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\n\v\f\rx\r\n", "x"},
        {"\u3000a\u0085", "a"},
        {"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f a", "a"},
        {"a\u00a0b", "a\u00a0b"},
        {"\u200ba\u200b", "\u200ba\u200b"},  // ZERO WIDTH SPACE is a format character, not white space
        {"\x1cz", "\x1cz"},                  // nor are the ASCII information separators
        {" a\xff ", "a\xff"},                // malformed bytes are kept as they are
        {" \xe2\x80 ", "\xe2\x80"},          // a truncated sequence does not eat the blank after it
        {" \u3000 ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_white_space(c.text), c.expected);
    }
}

TEST(Text, to_lower_applies_full_unicode_lower_casing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"ABC xyz 123_", "abc xyz 123_"},
        {"\u00c0\u00c9\u0416", "\u00e0\u00e9\u0436"},
        {"\u0130", "i\u0307"},             // dotted capital I: two code points
        {"\u01c4\u01c5", "\u01c6\u01c6"},  // DZ with caron, capital and title case
        {"\u212a\u2126", "k\u03c9"},       // Kelvin and Ohm signs
        {"\u1e9e\u00df", "\u00df\u00df"},  // capital sharp s; small sharp s has no lower case of its own
        {"\U00010400", "\U00010428"},      // Deseret, beyond the BMP
        {"\u0100\u0101\u0102", "\u0101\u0101\u0103"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_lower(c.text), c.expected);
    }
}

TEST(TextUnicodeTables, general_category_covers_ranges_and_unlisted_code_points) {
    using G = GeneralCategory;
    struct Case {
        char32_t c;
        G expected;
    };
    const Case cases[] = {
        {0x0000, G::control},
        {0x0085, G::control},
        {0x00AD, G::format},
        {0x200B, G::format},
        {0xE0001, G::format},
        {0x0020, G::space_separator},
        {0x00A0, G::space_separator},
        {0x3000, G::space_separator},
        {0x2028, G::line_separator},
        {0x2029, G::paragraph_separator},
        {0x0041, G::graphic},
        {0x00E9, G::graphic},
        {0x1F600, G::graphic},
        {0xFFFD, G::graphic},
        // Blocks given as First/Last pairs: both ends and the middle.
        {0x3400, G::graphic},
        {0x4DBF, G::graphic},
        {0x9FFF, G::graphic},
        {0xAC00, G::graphic},
        {0xD7A3, G::graphic},
        {0xD7A4, G::unassigned},
        {0x31350, G::graphic},  // CJK Extension H, new in 15.0
        {0xD800, G::surrogate},
        {0xDB80, G::surrogate},
        {0xDFFF, G::surrogate},
        {0xE000, G::private_use},
        {0xF8FF, G::private_use},
        {0xF0000, G::private_use},
        {0x10FFFD, G::private_use},
        // Not listed at all: unassigned, noncharacters and beyond the code space.
        {0x0378, G::unassigned},
        {0xFDD0, G::unassigned},
        {0xFFFE, G::unassigned},
        {0x10FFFF, G::unassigned},
        {0x110000, G::unassigned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(general_category(c.c), c.expected);
    }
    EXPECT_TRUE(is_printable(U' '));
    EXPECT_FALSE(is_printable(U'\u00a0'));
    EXPECT_STREQ(unicode_version(), "15.0.0");
}

}  // namespace
}  // namespace mivora
