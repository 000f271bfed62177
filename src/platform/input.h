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

// The keyboard side of the input backend. Safe to call from any thread. Throws InputError.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual void press(Key key) = 0;
    virtual void release(Key key) = 0;
    // Presses and releases at once, for a hold of zero: what press then release would do. A backend
    // that can send both in one go does, which halves its trips to the system at the highest rates.
    virtual void tap(Key key) {
        press(key);
        release(key);
    }
};

// The mouse side of the input backend. Safe to call from any thread. Throws InputError.
class Mouse {
public:
    virtual ~Mouse() = default;
    // Presses at the cursor's current position.
    virtual void press(MouseButton button) = 0;
    virtual void release(MouseButton button) = 0;
    // Presses and releases at once, as Keyboard::tap does.
    virtual void click(MouseButton button) {
        press(button);
        release(button);
    }
    virtual Point position() = 0;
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
