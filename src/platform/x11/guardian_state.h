#pragma once

#include "model/key.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mivora::x11 {

// What Mivora may have down or changed on the X server, in memory shared with the guardian process.
// Mivora writes it; the guardian reads it only once Mivora has gone, when no more writes can come.
// Plain bytes, so that a write is one store: no lock that a dying writer could leave taken.
// Keys are noted as Mivora's own keys, not key codes: the guardian finds their codes on the keyboard
// when it has to release them.
struct GuardedState {
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
    static constexpr std::size_t key_slots = 64;

    std::atomic<std::uint32_t> keys[key_slots];  // key_word of a key that may be down; 0: free
    std::atomic<std::uint8_t> buttons[32];       // 1: the button (by its X number) may be down
    std::atomic<std::uint8_t> lent[256];         // 1: the key code may carry a lent symbol
};

// A key as one word, never 0, so that noting it is one store.
constexpr std::uint32_t key_word(Key key) {
    return 0x40000000u | (key.kind == Key::Kind::named ? 0x80000000u : 0u) | (key.code & 0x3FFFFFFFu);
}

constexpr Key key_of_word(std::uint32_t word) {
    const std::uint32_t code = word & 0x3FFFFFFFu;
    return (word & 0x80000000u) ? Key::named(static_cast<NamedKey>(code)) : Key::character(code);
}

}  // namespace mivora::x11
