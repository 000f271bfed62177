#pragma once

#include "model/key.h"

#include <functional>

namespace mivora {

// A system-wide observer of key presses; it never blocks the keys from reaching other applications,
// and it never reports a press that Mivora synthesised itself.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    // Blocks, calling on_press on this thread for each key press, until stop() is called. Returns
    // quietly when the listener cannot be installed or fails.
    virtual void run(const std::function<void(Key)>& on_press) = 0;
    // Makes run() return soon; callable from any thread, before, during or after run().
    virtual void stop() = 0;
};

}  // namespace mivora
