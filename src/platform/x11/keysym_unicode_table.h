#pragma once

#include <cstddef>
#include <cstdint>

namespace mivora::x11 {

// A traditional keysym and the one character it stands for. Generated from keysymdef.h; unsorted.
struct KeysymCharacter {
    std::uint32_t keysym;
    std::uint32_t code_point;
};

extern const KeysymCharacter keysym_characters[];
extern const std::size_t keysym_character_count;

}  // namespace mivora::x11
