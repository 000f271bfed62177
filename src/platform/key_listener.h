#pragma once

#include "model/key.h"

#include <functional>
#include <string>

namespace mivora {

// A system-wide observer of key presses; it never blocks the keys from reaching other applications,
// and it never reports a press that Mivora synthesised itself.
class KeyListener {
public:
    // What run() reports, each on run()'s thread. Only on_press must be given.
    struct Reports {
        // A key was pressed.
        std::function<void(Key)> on_press{};
        // The listener cannot be installed, or failed: the reason in words a user can act on.
        std::function<void(const std::string&)> on_failure{};
        // Once, at the moment from which every press is reported.
        std::function<void()> on_listening{};
    };

    virtual ~KeyListener() = default;
    // Blocks, calling on_press for each key press, until stop() is called. Once the listener is in
    // place, so that every press made from then on is reported, it calls on_listening. When the
    // listener cannot be installed, or fails, it calls on_failure with the reason and returns; a
    // listener that can recover reports the problem and goes on trying instead, so on_failure may
    // come more than once. A listener that cannot be installed calls on_failure, not on_listening.
    virtual void run(const Reports& reports) = 0;
    // Makes run() return soon; callable from any thread, before, during or after run().
    virtual void stop() = 0;
};

}  // namespace mivora
