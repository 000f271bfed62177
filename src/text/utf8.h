#pragma once

#include <string>
#include <string_view>

namespace mivora {

// UTF-8 text helpers over the Unicode Character Database tables (unicode.h). Malformed UTF-8 bytes
// decode as U+FFFD.

std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);
std::string encode_utf8(char32_t c);

// Removes leading and trailing characters with the Unicode White_Space property.
std::string_view trim_white_space(std::string_view text);

// Full Unicode lower-casing (including SpecialCasing's unconditional mappings).
std::string to_lower(std::string_view text);

}  // namespace mivora
