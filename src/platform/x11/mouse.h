#pragma once

#include "platform/input.h"
#include "session.h"

#include <array>
#include <memory>

namespace mivora::x11 {

// Presses buttons and moves the pointer through XTest on the shared connection. Presses are counted
// per button, so a button pressed twice goes up only with its last release; whatever is still down
// when the mouse is destroyed is released then.
class X11Mouse final : public Mouse {
public:
    explicit X11Mouse(std::shared_ptr<Session> session);
    ~X11Mouse() override;
    X11Mouse(const X11Mouse&) = delete;
    X11Mouse& operator=(const X11Mouse&) = delete;

    void press(MouseButton button) override;
    // Releasing a button that is not down does nothing.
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
    std::array<int, 3> downs_{};
};

}  // namespace mivora::x11
