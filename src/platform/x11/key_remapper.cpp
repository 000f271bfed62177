#include "platform/x11/key_remapper.h"

#include "platform/x11/error_trap.h"
#include "platform/input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>

namespace mivora::x11 {

KeyRemapper::KeyRemapper(::Display* display, std::vector<KeyCode> spare, Guardian* guardian)
    : display_(display), guardian_(guardian) {
    std::sort(spare.begin(), spare.end(), std::greater<>());
    for (KeyCode code : spare) slots_.push_back(Slot{code, NoSymbol, 0, std::nullopt});
    if (!slots_.empty()) {
        remap(slots_.front(), XK_VoidSymbol);
        remap(slots_.front(), NoSymbol);
    }
}

void KeyRemapper::remap(Slot& slot, KeySym sym) {
    // A letter gets its lower and upper case, as on a real key: the server then gives the key the
    // alphabetic type, which honours Caps Lock as the keymap's own letters do (with one symbol on
    // both levels, Xlib would upper-case it under Caps Lock with no way to type the small letter).
    // Anything else carries the same symbol on both levels, so a Shift held at the time is harmless.
    KeySym lower = sym, upper = sym;
    if (sym != NoSymbol) XConvertCase(sym, &lower, &upper);
    KeySym syms[2] = {sym, sym};
    if (lower != upper) {
        syms[0] = lower;
        syms[1] = upper;
    }
    if (guardian_ != nullptr && sym != NoSymbol) guardian_->lending(slot.code);
    ErrorTrap trap(display_);
    XChangeKeyboardMapping(display_, slot.code, 2, syms, 1);
    trap.sync_and_check("Cannot remap key code " + std::to_string(slot.code));
    slot.sym = sym;
    if (guardian_ != nullptr && sym == NoSymbol) guardian_->restored(slot.code);
}

KeyCode KeyRemapper::lend(KeySym sym) {
    auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.sym == sym; });
    if (slot == slots_.end()) {
        // A code as it was found, else the one whose restore has waited longest.
        slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.sym == NoSymbol; });
        if (slot == slots_.end()) {
            for (auto it = slots_.begin(); it != slots_.end(); ++it) {
                if (it->users == 0 && (slot == slots_.end() || it->restore_at < slot->restore_at)) slot = it;
            }
        }
        if (slot == slots_.end()) {
            throw InputError(slots_.empty() ? "the keyboard map has no free key code to carry it"
                                            : "every free key code of the keyboard map is in use");
        }
        remap(*slot, sym);
    }
    ++slot->users;
    slot->restore_at.reset();
    return slot->code;
}

void KeyRemapper::give_back(KeyCode code, Clock::time_point now) {
    const auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.code == code; });
    if (slot == slots_.end() || slot->users == 0) return;
    if (--slot->users == 0) slot->restore_at = now + restore_delay;
}

std::optional<KeyRemapper::Clock::time_point> KeyRemapper::next_restore() const {
    std::optional<Clock::time_point> next;
    for (const Slot& slot : slots_) {
        if (slot.restore_at && (!next || *slot.restore_at < *next)) next = slot.restore_at;
    }
    return next;
}

void KeyRemapper::restore_due(Clock::time_point now) {
    for (Slot& slot : slots_) {
        if (slot.restore_at && *slot.restore_at <= now) {
            slot.restore_at.reset();
            remap(slot, NoSymbol);
        }
    }
}

void KeyRemapper::restore_all() {
    for (Slot& slot : slots_) {
        if (slot.sym != NoSymbol) {
            slot.users = 0;
            slot.restore_at.reset();
            remap(slot, NoSymbol);
        }
    }
}

}  // namespace mivora::x11
