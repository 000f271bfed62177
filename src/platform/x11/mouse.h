#pragma once

#include "platform/input.h"
#include "platform/x11/session.h"

#include <memory>

namespace mivora::x11 {

// Presses buttons and moves the pointer through XTest on the shared connection: a plain sender, with
// no rules about what is held (engine/held_input.h has them).
class X11Mouse final : public Mouse {
public:
    explicit X11Mouse(std::shared_ptr<Session> session);

    void press(MouseButton button) override;
    void release(MouseButton button) override;
    // The press and the release go to the server in one write.
    void click(MouseButton button) override;
    // The pointer's position on its screen's root window.
    Point position() override;
    // Moves the pointer on the default screen; the server keeps it within the screen.
    void move_to(Point p) override;

private:
    std::shared_ptr<Session> session_;
    ::Display* display_;
};

}  // namespace mivora::x11
