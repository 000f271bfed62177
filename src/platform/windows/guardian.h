#pragma once

#include "platform/guardian.h"
#include "platform/windows/handles.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace mivora::win {

class PressJournal;

// The parent's side of the guardian: a second process of Mivora's own executable, started in
// guardian mode (guardian_mode.h), that sends the releases of the keys and buttons Mivora still has
// down when Mivora ends without sending them (TerminateProcess, a crash). Windows keeps an injected
// key down after the process that injected it has gone. Each key or button it is told of is noted
// as the events that press it (a character as the layout types it at that moment, Shift included)
// in memory the two processes share (a few stores, never a wait); the guardian waits on Mivora's
// process handle and on an event that Mivora sets when it is done, then sends their releases, for
// up to 30 s while the foreground window drops them (release_delivery.h).
class Guardian final : public mivora::Guardian {
public:
    // A guardian that is watching, or why there is none.
    struct Started {
        std::shared_ptr<Guardian> guardian;
        std::string problem;  // "" when guardian is set
    };

    // Starts this process's own executable as the guardian (guardian_mode.h), outside Mivora's job
    // when the job allows it, and waits (a few seconds at most) until it says it is watching. Gives
    // no guardian, with the reason, when it cannot be started or does not get ready. None of its
    // handles is left inheritable.
    static Started start();
    // The same with `program`, started with the guardian's argument and handles (the tests' stand-ins).
    static Started start(const std::wstring& program);

    // Tells the guardian Mivora is done (it then releases anything still noted) and waits a moment
    // for it to exit.
    ~Guardian() override;
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;

    DWORD process_id() const { return process_id_; }

    void pressing(Key key) noexcept override;
    void released(Key key) noexcept override;
    void pressing(MouseButton button) noexcept override;
    void released(MouseButton button) noexcept override;

private:
    // What was noted for a key or button, so that its release forgets exactly that.
    struct Noted {
        Input target;
        std::vector<INPUT> presses;
    };

    Guardian() = default;
    void note(Input target, std::vector<INPUT> presses) noexcept;
    // Forgets the presses of `target` that no other key still noted shares (Shift, for 'A' and Shift).
    void forget(Input target) noexcept;

    std::mutex mutex_;
    std::vector<Noted> noted_;

    UniqueHandle mapping_;
    UniqueView view_;
    PressJournal* journal_ = nullptr;  // in view_
    UniqueHandle done_;
    UniqueHandle process_;
    DWORD process_id_ = 0;
};

}  // namespace mivora::win
