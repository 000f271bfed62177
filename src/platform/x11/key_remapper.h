#pragma once

#include "platform/x11/guardian.h"

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <vector>

namespace mivora::x11 {

// Lends key codes that carry no symbol to keys the keyboard map lacks: a lent code is remapped to
// the missing keysym for the press and put back to no symbol a little after its last release, once
// the applications that received the key have had time to look it up. Not thread-safe: the caller
// holds the connection's lock.
class KeyRemapper {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds restore_delay{50};

    // `spare` lists the codes that may be lent; the highest are lent first, as real keyboards seldom
    // send them. Makes one throwaway remap, as the first remap after start-up may go unnoticed.
    // `guardian`, when given, is told of each code before it is lent and after it is put back.
    KeyRemapper(::Display* display, std::vector<KeyCode> spare, Guardian* guardian = nullptr);

    // A code that now carries `sym`: one already lent for it, else a free one remapped (with a round
    // trip, so the mapping is in place before the key is pressed). A letter is put on the code with
    // its other case on the other level, so whether Shift is needed depends on Caps Lock. Each call is matched by one
    // give_back(). Throws InputError when every code is in use or the server refuses the change.
    KeyCode lend(KeySym sym);
    // The key on `code` was released; its mapping is put back restore_delay after its last user.
    void give_back(KeyCode code, Clock::time_point now);

    // When the next mapping is due to be put back, if any is waiting.
    std::optional<Clock::time_point> next_restore() const;
    // Puts back every mapping whose delay has passed by `now`.
    void restore_due(Clock::time_point now);
    // Puts back every lent mapping at once (on shut-down, once the keys on them are released).
    void restore_all();

private:
    struct Slot {
        KeyCode code = 0;
        KeySym sym = NoSymbol;  // NoSymbol: the code is as it was found
        int users = 0;
        std::optional<Clock::time_point> restore_at;
    };

    void remap(Slot& slot, KeySym sym);

    ::Display* display_;
    Guardian* guardian_;
    std::vector<Slot> slots_;
};

}  // namespace mivora::x11
