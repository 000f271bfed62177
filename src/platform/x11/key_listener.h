#pragma once

#include "platform/key_listener.h"
#include "platform/x11/synthetic_presses.h"

#include <atomic>
#include <memory>
#include <string>

namespace mivora::x11 {

// Watches raw key presses of every keyboard through XInput2 on a connection of its own, without
// grabbing anything, and reports F12 only: other keys are dropped unseen. F12 presses noted in
// `own_f12` (those Mivora sent itself) are skipped.
class X11KeyListener final : public KeyListener {
public:
    // `display_name` empty: $DISPLAY.
    explicit X11KeyListener(std::shared_ptr<SyntheticPresses> own_f12, std::string display_name = {});
    ~X11KeyListener() override;
    X11KeyListener(const X11KeyListener&) = delete;
    X11KeyListener& operator=(const X11KeyListener&) = delete;

    // Reports a display that cannot be opened or lacks XInput 2.
    void run(const Reports& reports) override;
    // Final: a stopped listener's run() returns at once.
    void stop() override;

    // The presses this listener skips as Mivora's own.
    SyntheticPresses& own_presses() const { return *own_f12_; }

private:
    std::shared_ptr<SyntheticPresses> own_f12_;
    std::string display_name_;
    int wake_fd_;
    std::atomic<bool> stopped_{false};
};

}  // namespace mivora::x11
