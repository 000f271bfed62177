#include "text/utf8.h"

#include "text/unicode.h"

namespace mivora {
namespace {

constexpr char32_t replacement_character = U'\uFFFD';

struct Decoded {
    char32_t c;
    std::size_t length;  // bytes consumed, at least 1
};

bool in(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// Decodes the code point starting at text[i]. An ill-formed sequence gives U+FFFD for its maximal
// subpart (the longest prefix that could start a well-formed sequence, or one byte), so that the
// number of replacement characters matches other decoders and a truncated sequence never swallows
// the character after it. Overlong forms and surrogates are rejected by the ranges of the second byte.
Decoded decode_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    unsigned char second_low = 0x80, second_high = 0xBF;
    char32_t c = 0;
    if (in(lead, 0xC2, 0xDF)) {
        length = 2, c = lead & 0x1F;
    } else if (in(lead, 0xE0, 0xEF)) {
        length = 3, c = lead & 0x0F;
        if (lead == 0xE0) second_low = 0xA0;   // below: overlong
        if (lead == 0xED) second_high = 0x9F;  // above: surrogates
    } else if (in(lead, 0xF0, 0xF4)) {
        length = 4, c = lead & 0x07;
        if (lead == 0xF0) second_low = 0x90;   // below: overlong
        if (lead == 0xF4) second_high = 0x8F;  // above: beyond U+10FFFF
    } else {
        return {replacement_character, 1};  // continuation byte, C0, C1 or F5..FF
    }

    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) return {replacement_character, k};
        const auto b = static_cast<unsigned char>(text[i + k]);
        const bool ok = k == 1 ? in(b, second_low, second_high) : in(b, 0x80, 0xBF);
        if (!ok) return {replacement_character, k};
        c = (c << 6) | (b & 0x3F);
    }
    return {c, length};
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_at(text, i);
        out += d.c;
        i += d.length;
    }
    return out;
}

std::string encode_utf8(char32_t c) {
    // Surrogates and values beyond U+10FFFF have no UTF-8 form.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement_character;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += encode_utf8(c);
    return out;
}

std::string_view trim_white_space(std::string_view text) {
    // One forward pass: white space is never part of an ill-formed sequence, so decoding from the
    // front finds the same boundaries as any other reading of the bytes.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_at(text, i);
        if (!is_white_space(d.c)) {
            if (begin == text.size()) begin = i;
            end = i + d.length;
        }
        i += d.length;
    }
    return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

std::string to_lower(std::string_view text) {
    std::u32string lower;
    lower.reserve(text.size());
    for (char32_t c : decode_utf8(text)) append_lower_case(c, lower);
    return encode_utf8(lower);
}

}  // namespace mivora
