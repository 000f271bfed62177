#pragma once

#include <cstdint>
#include <string>

namespace mivora {

// Character properties from the Unicode Character Database, compiled into the program by
// scripts/gen_unicode_tables.py so that every platform gives the same answers.

// The general categories that make a character unprintable; every other category (letters, marks,
// numbers, punctuation, symbols) is `graphic`.
enum class GeneralCategory : std::uint8_t {
    control,              // Cc
    format,               // Cf
    surrogate,            // Cs
    private_use,          // Co
    unassigned,           // Cn, noncharacters and values beyond U+10FFFF included
    line_separator,       // Zl
    paragraph_separator,  // Zp
    space_separator,      // Zs
    graphic,
};

// The character's general category, narrowed to the values above.
GeneralCategory general_category(char32_t c);

// True for characters with the White_Space property.
bool is_white_space(char32_t c);

// True for graphic characters and the plain space; false for the other separators, controls, format
// characters, surrogates, private-use and unassigned code points.
bool is_printable(char32_t c);

// Appends the full lower-case mapping of c: the simple mapping, or the unconditional special mapping
// where there is one (U+0130 becomes "i" followed by U+0307). Characters without one append themselves.
void append_lower_case(char32_t c, std::u32string& out);

// The Unicode version the tables were generated from, such as "15.0.0".
const char* unicode_version();

}  // namespace mivora
