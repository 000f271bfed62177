#pragma once

#include "model/key.h"

#include <string>

namespace mivora {

// A watcher that outlives Mivora: whatever it was told is held when Mivora ends without releasing
// it (a kill, a crash), it releases. It hears of a press before the press is sent and of a release
// once the release has been sent, so whenever Mivora dies it knows of at least everything that is
// down. Calls come from one record of held input, serialised by it; none throws or waits.
class Guardian {
public:
    virtual ~Guardian() = default;
    // A press of `key` is about to be sent.
    virtual void pressing(Key key) noexcept = 0;
    // The release of `key` has been sent.
    virtual void released(Key key) noexcept = 0;
    // A press of `button` is about to be sent.
    virtual void pressing(MouseButton button) noexcept = 0;
    // The release of `button` has been sent.
    virtual void released(MouseButton button) noexcept = 0;
};

// The warning when no guardian could be started, and why (`problem`).
inline std::string no_guardian_warning(const std::string& problem) {
    return "No guardian process (" + problem + "): keys held when Mivora is killed may stay down";
}

}  // namespace mivora
