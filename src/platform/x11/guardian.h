#pragma once

#include "platform/x11/guardian_state.h"
#include "platform/guardian.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace mivora::x11 {

// The parent's side of the guardian: a small process, forked at start-up, with its own connection
// to the X server, that outlives Mivora. No signal handler can run on SIGKILL, a crash or an
// abort, and the X server keeps an XTest key down after the client that pressed it has gone; when
// Mivora ends in any way, the guardian releases what Mivora still had down, puts lent key codes
// back to no symbol, and exits.
//
// Mivora tells it what is down by writing to memory the two processes share, which costs a press
// one store and can never block; a socket between them carries only the guardian's "on watch" byte
// and, by closing, the news that Mivora has gone.
class Guardian final : public mivora::Guardian {
public:
    // Forks the guardian for `display_name` ($DISPLAY when empty). Call it while the process has one
    // thread: the child goes on with a copy of this one only. Never throws: if the guardian cannot be
    // made, the reports still work and wait_until_on_watch says why.
    static std::shared_ptr<Guardian> start(const std::string& display_name = {});
    // Reports that nobody watches, for a backend made without a guardian.
    static std::shared_ptr<Guardian> none();

    // Tells the guardian that Mivora is done and waits a moment for it to exit, so none is left behind.
    ~Guardian() override;
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;

    // Waits until the guardian has its own connection and watches. Returns an empty string then,
    // otherwise why it does not watch.
    std::string wait_until_on_watch(std::chrono::milliseconds timeout);
    // The guardian process, or -1.
    pid_t pid() const { return pid_; }

    // Each is one store to the shared page. A key already noted is not noted twice; when every slot
    // is taken the press goes unnoted.
    void pressing(Key key) noexcept override;
    void released(Key key) noexcept override;
    void pressing(MouseButton button) noexcept override;
    void released(MouseButton button) noexcept override;
    // In a Wayland session, once the desktop's portal has granted a remote desktop session: hands
    // the guardian a copy of Mivora's bus connection's socket and the session's handle, so that
    // what Mivora holds through the portal is released too, through that very connection, which the
    // copy keeps open after Mivora has gone. A later session replaces an earlier one. Any thread.
    void watch_portal_session(int bus_socket, const std::string& handle);
    // Before a key code is given a lent symbol, and after it is back to none.
    void lending(KeyCode code) noexcept { state_->lent[code].store(1, std::memory_order_release); }
    void restored(KeyCode code) noexcept { state_->lent[code].store(0, std::memory_order_release); }

private:
    Guardian() = default;

    GuardedState* state_ = nullptr;
    // One past the highest key slot ever written: the slots above it are all free, so presses and
    // releases look no further (a sequence uses a few slots of the 64). Only a press raises it.
    std::atomic<std::size_t> keys_used_{0};
    bool shared_ = false;  // state_ is the mapping shared with the guardian, else a private copy
    pid_t pid_ = -1;
    std::mutex link_mutex_;  // guards link_ once a portal session may be handed over from the bus's thread
    int link_ = -1;
    bool on_watch_ = false;
    std::string problem_;
};

}  // namespace mivora::x11
