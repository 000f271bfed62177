#include "platform/x11/keyboard.h"

#include "platform/x11/error_trap.h"
#include "platform/x11/keyboard_map.h"
#include "platform/x11/keysyms.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace mivora::x11 {
namespace {

std::string describe_key(Key key) {
    return key.is_named() ? std::string(named_key_name(key.named_key())) : describe_character(key.character_value());
}

// Asks the server to tell this connection of every change that can move a key: a new keyboard, a
// new map, another layout group, a lock (Caps Lock, Num Lock) switched. Modifiers merely held are not
// asked for: they come and go with every Shift the user presses. Returns XKB's event number.
int watch_keyboard_changes(::Display* display) {
    int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor);
    const unsigned long changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, changes, changes);
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask,
                          XkbGroupStateMask | XkbModifierLockMask);
    return event_base;
}

// A modifier or lock of our own changes the state the map was read with, and the server's notice of
// it may arrive after the next press: the map is read again at once.
bool changes_state(Key key, bool with_shift) {
    return with_shift || (key.is_named() && IsModifierKey(named_key_keysym(key.named_key())));
}

KeyRemapper make_remapper(Session& session) {
    std::lock_guard lock(session.mutex);
    ::Display* display = session.display.get();
    return KeyRemapper(display, KeyboardMap(display).unused_codes(), session.guardian.get());
}

}  // namespace

X11Keyboard::X11Keyboard(std::shared_ptr<Session> session, std::shared_ptr<SyntheticPresses> own_f12)
    : session_(std::move(session)),
      own_f12_(std::move(own_f12)),
      display_(session_->display.get()),
      remapper_(make_remapper(*session_)) {
    {
        std::lock_guard lock(session_->mutex);
        xkb_event_base_ = watch_keyboard_changes(display_);
    }
    restorer_ = std::thread([this] { restore_lent_codes(); });
}

X11Keyboard::~X11Keyboard() {
    {
        std::lock_guard lock(session_->mutex);
        stopping_ = true;
    }
    restore_wakeup_.notify_all();
    restorer_.join();

    std::lock_guard lock(session_->mutex);
    try {
        ErrorTrap trap(display_);
        remapper_.restore_all();
        trap.sync_and_check("Cannot put the lent key codes back");
    } catch (const InputError& e) {
        report_problem(e.what());
    }
}

void X11Keyboard::press(Key key) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    if (const auto held = find_held(key); held != held_.end()) {
        if (key == Key::named(NamedKey::f12)) own_f12_->note();
        XTestFakeKeyEvent(display_, held->code, True, CurrentTime);
        flush();
        trap.check([&] { return "Cannot press " + describe_key(key); });
        return;
    }
    const Held h = place(key);
    // Kept before it is sent: should the send fail half way, a release still finds what went down.
    held_.push_back(h);
    put_down(h);
    flush();
    trap.check([&] { return "Cannot press " + describe_key(key); });
}

void X11Keyboard::release(Key key) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    if (const auto held = find_held(key); held != held_.end()) {
        const Held h = *held;
        held_.erase(held);
        let_up(h);
        flush();
        after_release(h);
    } else {
        let_up_where_it_is(key);
        flush();
    }
    trap.check([&] { return "Cannot release " + describe_key(key); });
}

void X11Keyboard::tap(Key key) {
    std::lock_guard lock(session_->mutex);
    ErrorTrap trap(display_);
    Held h;
    if (const auto held = find_held(key); held != held_.end()) {
        // Pressed again, then let go of entirely.
        h = *held;
        held_.erase(held);
        if (key == Key::named(NamedKey::f12)) own_f12_->note();
        XTestFakeKeyEvent(display_, h.code, True, CurrentTime);
    } else {
        h = place(key);
        put_down(h);
    }
    let_up(h);
    flush();
    after_release(h);
    trap.check([&] { return "Cannot press " + describe_key(key); });
}

std::vector<X11Keyboard::Held>::iterator X11Keyboard::find_held(Key key) {
    return std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
}

// Sends the press of a placed key, Shift first if it needs Shift; the caller flushes.
void X11Keyboard::put_down(const Held& h) {
    if (h.key == Key::named(NamedKey::f12) && downs_[h.code] == 0) own_f12_->note();
    if (h.shift) key_down(*h.shift);
    key_down(h.code);
    if (h.changes_state) map_.reset();
}

// Sends the release of a placed key, Shift last; the caller flushes and then calls after_release.
void X11Keyboard::let_up(const Held& h) {
    key_up(h.code);
    if (h.shift) key_up(*h.shift);
    if (h.changes_state) map_.reset();
}

// Sends the release of a key not pressed here, on the code the keyboard has it on now, Shift after
// it if its character needs Shift; a code that a key pressed here is on stays down. A key that is
// nowhere on the keyboard cannot be down, and nothing is lent for its release.
void X11Keyboard::let_up_where_it_is(Key key) {
    const KeyboardMap& map = current_map();
    std::optional<KeyPlace> place;
    if (key.is_named()) {
        const KeySym sym = named_key_keysym(key.named_key());
        if (const auto code = sym == NoSymbol ? std::nullopt : map.find_keysym(sym)) place = KeyPlace{*code, false};
    } else {
        place = map.find_character(key.character_value());
    }
    if (!place) return;
    const auto up = [&](KeyCode code) {
        if (downs_[code] == 0) XTestFakeKeyEvent(display_, code, False, CurrentTime);
    };
    up(place->code);
    if (place->shift) {
        if (const auto shift = map.find_keysym(XK_Shift_L)) up(*shift);
    }
}

// Once a release has been flushed, a lent code starts its way back.
void X11Keyboard::after_release(const Held& h) {
    if (h.lent) {
        remapper_.give_back(*h.lent, KeyRemapper::Clock::now());
        restore_wakeup_.notify_all();
    }
}

// Sends what is buffered. Xlib reads whatever the server has sent at every flush, so the event
// queue is then as fresh as a read of its own would make it.
void X11Keyboard::flush() {
    XFlush(display_);
    last_read_ = Clock::now();
}

// The keyboard map, read again when the server has reported a change since. A remap made on this
// connection is reported before the reply that ends its round trip, so it is always seen here.
// Reading the connection costs a press two system calls: within fresh_enough of the last read it is
// left out, and a change the server reported in that moment is seen one press later, just as one
// reported a moment after the press would be. Only presses faster than that ever skip it.
const KeyboardMap& X11Keyboard::current_map() {
    const auto now = Clock::now();
    const bool fresh = now - last_read_ < fresh_enough;
    if (!fresh) last_read_ = now;
    while (XEventsQueued(display_, fresh ? QueuedAlready : QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == xkb_event_base_ || event.type == MappingNotify) map_.reset();
    }
    if (!map_) map_.emplace(display_);
    return *map_;
}

// Finds where the key is on the keyboard now, lending a spare code when it is nowhere.
X11Keyboard::Held X11Keyboard::place(Key key) {
    Held h{key, 0, std::nullopt, std::nullopt, false};
    const KeyboardMap& map = current_map();
    if (key.is_named()) {
        const KeySym sym = named_key_keysym(key.named_key());
        if (sym == NoSymbol) throw InputError("Cannot press key number " + std::to_string(key.code) + ": no such key");
        const auto code = map.find_keysym(sym);
        h.code = code ? *code : lend(key, sym);
        if (!code) h.lent = h.code;
        h.changes_state = changes_state(key, false);
        return h;
    }
    const char32_t c = key.character_value();
    std::optional<KeyPlace> place = map.find_character(c);
    if (!place) {
        const KeySym sym = character_keysym(c);
        if (sym == NoSymbol)
            throw InputError("Cannot type " + describe_character(c) + ": no X key symbol stands for it");
        h.lent = lend(key, sym);
        // The lent code holds the letter on one level: look again to learn whether Shift is needed.
        place = KeyboardMap(display_).find_character(c);
        if (!place) place = KeyPlace{*h.lent, false};
    }
    h.code = place->code;
    if (place->shift) {
        h.shift = map.find_keysym(XK_Shift_L);
        if (!h.shift) h.shift = map.find_keysym(XK_Shift_R);
        if (!h.shift) {
            if (h.lent) {
                remapper_.give_back(*h.lent, KeyRemapper::Clock::now());
                restore_wakeup_.notify_all();
            }
            throw InputError("Cannot type " + describe_character(c) + ": the keyboard has no Shift key");
        }
    }
    h.changes_state = changes_state(key, h.shift.has_value());
    return h;
}

KeyCode X11Keyboard::lend(Key key, KeySym sym) {
    try {
        return remapper_.lend(sym);
    } catch (const InputError& e) {
        throw InputError("Cannot type " + describe_key(key) + ", which is not on the keyboard: " + e.what());
    }
}

void X11Keyboard::key_down(KeyCode code) {
    if (downs_[code]++ == 0) XTestFakeKeyEvent(display_, code, True, CurrentTime);
}

void X11Keyboard::key_up(KeyCode code) {
    if (downs_[code] == 0) return;
    if (--downs_[code] == 0) XTestFakeKeyEvent(display_, code, False, CurrentTime);
}

// The restorer thread: puts each lent code back once its delay has passed.
void X11Keyboard::restore_lent_codes() {
    std::unique_lock lock(session_->mutex);
    while (!stopping_) {
        const auto next = remapper_.next_restore();
        if (!next) {
            restore_wakeup_.wait(lock);
        } else if (KeyRemapper::Clock::now() < *next) {
            restore_wakeup_.wait_until(lock, *next);
        } else {
            try {
                remapper_.restore_due(KeyRemapper::Clock::now());
            } catch (const InputError& e) {
                report_problem(e.what());
            }
        }
    }
}

}  // namespace mivora::x11
