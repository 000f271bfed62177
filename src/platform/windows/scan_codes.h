#pragma once

#include "model/key.h"

#include <cstdint>

namespace mivora::win {

// How a named key is injected: by its set-1 scan code, which is what games reading raw input
// expect, with the E0 prefix expressed as the extended flag.
struct ScanCode {
    std::uint16_t code = 0;
    bool extended = false;
    // The key's layout-independent virtual key. Windows ignores it in a scan-code injection; wine
    // does not translate scan codes and goes by it.
    std::uint8_t virtual_key = 0;
    // Injected by virtual key, with `code` passed along as the scan code that hooks see.
    bool by_virtual_key = false;
};

// The scan code of every named key; the generic modifiers are the left-hand keys.
ScanCode scan_code_of(NamedKey key);

}  // namespace mivora::win
