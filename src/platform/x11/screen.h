#pragma once

#include "platform/input.h"
#include "platform/x11/session.h"

#include <memory>

namespace mivora::x11 {

// The default screen of the shared connection, as one monitor at 0,0: its root window spans every
// monitor the server drives.
class X11Screen final : public Screen {
public:
    explicit X11Screen(std::shared_ptr<Session> session);
    // Asks the server for the root window's size each time, so a resolution changed since the
    // connection was opened is seen (the connection's own record of it is never updated).
    Rect bounds_at(Point p) override;

private:
    std::shared_ptr<Session> session_;
};

}  // namespace mivora::x11
