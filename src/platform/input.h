#pragma once

#include "model/key.h"

#include <stdexcept>
#include <string>

namespace mivora {

// A failure of the input backend; what() is the backend's own description.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A screen area in the pixels of the whole desktop: x to the right and y downward from the primary
// screen's top-left corner, so a monitor left of or above the primary one has a negative origin.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width - 1; }  // the last column inside
    int bottom() const { return y + height - 1; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The keyboard side of the input backend: a plain sender that sends what it is told and keeps no
// record of what is held. What is held, and the rules for a key pressed twice, released while up or
// tapped while held, belong to the one record over this port (engine/held_input.h): a backend
// sends a release it is told to send even for a key it never pressed. Safe to call from any thread.
// Throws InputError.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Sends the press of `key`. Through the record: sends nothing while the record holds `key`.
    virtual void press(Key key) = 0;
    // Sends the release of `key`. Through the record: sends nothing unless the record holds `key`.
    virtual void release(Key key) = 0;
    // Sends a press and a release at once, for a hold of zero: what press then release would do, so
    // through the record a tap of a held key lets it go. A backend that can send both in one go does,
    // which halves its trips to the system at the highest rates.
    virtual void tap(Key key) {
        press(key);
        release(key);
    }
};

// The mouse side of the input backend, a plain sender like Keyboard, with the same rules through
// the record. Safe to call from any thread. Throws InputError.
class Mouse {
public:
    virtual ~Mouse() = default;
    // Sends the press of `button` at the cursor's current position. Through the record: sends nothing
    // while the record holds `button`.
    virtual void press(MouseButton button) = 0;
    // Sends the release of `button`. Through the record: sends nothing unless the record holds it.
    virtual void release(MouseButton button) = 0;
    // Sends a press and a release at once, as Keyboard::tap does: through the record, a click of a
    // held button lets it go.
    virtual void click(MouseButton button) {
        press(button);
        release(button);
    }
    // Where the cursor is now.
    virtual Point position() = 0;
    // Moves the cursor to `p`.
    virtual void move_to(Point p) = 0;
};

// The monitors of the desktop. Throws InputError when they cannot be read.
class Screen {
public:
    virtual ~Screen() = default;
    // The monitor that shows `p`, or the one nearest to it when no monitor does.
    virtual Rect bounds_at(Point p) = 0;
};

}  // namespace mivora
