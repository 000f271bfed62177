#pragma once

#include "model/key.h"

#include <functional>
#include <string>

namespace mivora {

// A system-wide observer of key presses; it never blocks the keys from reaching other applications,
// and it never reports a press that Mivora synthesised itself.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    // Blocks, calling on_press on this thread for each key press, until stop() is called. When the
    // listener cannot be installed, or fails, it calls on_failure (if given) on this thread with the
    // reason in words a user can act on, and returns; a listener that can recover reports the
    // problem and goes on trying instead, so on_failure may come more than once.
    virtual void run(const std::function<void(Key)>& on_press,
                     const std::function<void(const std::string&)>& on_failure) = 0;
    // Makes run() return soon; callable from any thread, before, during or after run().
    virtual void stop() = 0;
};

}  // namespace mivora
