#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <windows.h>

namespace mivora::win {

// Whether two presses press the same thing, whatever their time stamps.
bool same_press(const INPUT& a, const INPUT& b);

// The event that undoes `press` (the key's or button's release), if `press` is a key or button
// press; false for releases, moves and anything else.
bool undo_of(const INPUT& press, INPUT& undo);

// The key and button presses Mivora has down, kept in memory shared with the guardian process,
// which sends their releases if Mivora ends without doing so. Writers are serialised by the
// caller; the guardian reads only once Mivora has gone or said it is done. Each entry is written
// whole before it is marked in use, so a writer that dies mid-way leaves no half entry.
class PressJournal {
public:
    static constexpr std::size_t capacity = 64;

    // Notes a press about to be sent; ignores events that press nothing. A press of something
    // already noted is not noted twice. When the journal is full the press goes unnoted.
    void pressing(const INPUT& event) noexcept;
    // Forgets the press that `event`, a release that has been sent, undoes.
    void released(const INPUT& event) noexcept;
    // The releases of every press still noted, the newest press's first.
    std::vector<INPUT> releases() const;

private:
    struct Entry {
        std::atomic<std::uint32_t> order{0};  // 0: free; otherwise when it was pressed
        INPUT press{};
    };

    Entry* find(const INPUT& press) noexcept;

    std::array<Entry, capacity> entries_{};
    std::uint32_t next_order_ = 1;
};

}  // namespace mivora::win
