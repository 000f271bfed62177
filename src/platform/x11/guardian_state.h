#pragma once

#include <atomic>
#include <cstdint>

namespace mivora::x11 {

// What Mivora may have down or changed on the X server, in memory shared with the guardian process.
// Mivora writes it; the guardian reads it only once Mivora has gone, when no more writes can come.
// Plain bytes, so that a write is one store: no lock that a dying writer could leave taken.
struct GuardedState {
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free);

    std::atomic<std::uint8_t> keys[256];    // 1: the key code may be down
    std::atomic<std::uint8_t> buttons[32];  // 1: the button (by its X number) may be down
    std::atomic<std::uint8_t> lent[256];    // 1: the key code may carry a lent symbol
};

}  // namespace mivora::x11
