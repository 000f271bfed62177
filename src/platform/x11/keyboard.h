#pragma once

#include "platform/x11/key_remapper.h"
#include "platform/x11/keyboard_map.h"
#include "platform/input.h"
#include "platform/x11/session.h"
#include "platform/x11/synthetic_presses.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace mivora::x11 {

// Presses keys through XTest on the shared connection: a plain sender, with no rules about what is
// held. A key the keyboard map lacks is typed through a lent spare key code; a character on the
// Shift level is typed with Shift held around it. What it needs for that is kept while a key is
// down: where the key was placed (its release goes to the same code, and a lent code is given back
// after it), and how many keys share a code, so that a Shift-level character released while Shift
// is pressed as a key of its own leaves Shift down. On destruction it puts lent codes back; it
// releases nothing, which is the record's job (engine/held_input.h).
class X11Keyboard final : public Keyboard {
public:
    // `own_f12` is told of every F12 press sent, for the key listener to ignore.
    X11Keyboard(std::shared_ptr<Session> session, std::shared_ptr<SyntheticPresses> own_f12);
    ~X11Keyboard() override;
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // A key already pressed is sent again on the code it was placed on.
    void press(Key key) override;
    // A key this keyboard has not pressed was never put on a code by it: nothing is sent.
    void release(Key key) override;
    // The press and the release go to the server in one write.
    void tap(Key key) override;

private:
    // Where a pressed key was put.
    struct Held {
        Key key;
        KeyCode code = 0;
        std::optional<KeyCode> shift;
        std::optional<KeyCode> lent;
        bool changes_state = false;  // a modifier or lock, or Shift with it: the map is read again after it
    };

    std::vector<Held>::iterator find_held(Key key);
    Held place(Key key);
    void put_down(const Held& h);
    void let_up(const Held& h);
    void let_up_where_it_is(Key key);
    void after_release(const Held& h);
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration fresh_enough = std::chrono::milliseconds(1);

    void flush();
    const KeyboardMap& current_map();
    KeyCode lend(Key key, KeySym sym);
    void key_down(KeyCode code);
    void key_up(KeyCode code);
    void restore_lent_codes();

    std::shared_ptr<Session> session_;
    std::shared_ptr<SyntheticPresses> own_f12_;
    ::Display* display_;
    KeyRemapper remapper_;
    // The keyboard as last read, kept until the server reports a change to it: reading it takes two
    // round trips, far longer than the press itself.
    std::optional<KeyboardMap> map_;
    int xkb_event_base_ = 0;
    Clock::time_point last_read_;  // of the connection, by a flush or by current_map
    std::array<int, 256> downs_{};  // per key code, how many pressed keys are on it
    std::vector<Held> held_;
    std::condition_variable restore_wakeup_;
    bool stopping_ = false;
    std::thread restorer_;
};

}  // namespace mivora::x11
