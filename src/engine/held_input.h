#pragma once

#include "platform/diagnostics.h"
#include "platform/guardian.h"
#include "platform/input.h"

#include <mutex>
#include <vector>

namespace mivora {

// The one record of what Mivora holds, over the platform's keyboard and mouse, which only send.
// Everything that presses goes through keyboard() and mouse(); the record holds each key or button
// at most once, tells the guardian of a press before it is sent and of a release once it has been
// sent, and lets go of everything on release_all() and on destruction.
//
// The rules, the same on every platform:
// - a press of something held sends nothing, and one release lets it go;
// - a release of something not held sends nothing (it may be the user's own key);
// - a tap (or click) of something held lets it go, as a press then a release would.
// A press that fails is undone with a release; if that fails too, the guardian keeps it, since it
// may be down. A release that fails leaves it held here, for the next release or release_all.
class HeldInput {
public:
    // All of them must outlive this record; `guardian` may be null (nobody watches). A release that
    // fails at the record's end is reported to `diagnostics`.
    HeldInput(Keyboard& keyboard, Mouse& mouse, Diagnostics& diagnostics, Guardian* guardian = nullptr);
    // Releases whatever is still held; a failure is reported.
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Presses, releases or taps (a press and a release at once) a key or a button, by the rules above.
    void press(const Input& what);
    void release(const Input& what);
    void tap(const Input& what);

    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }

    // Releases everything held, the newest first. Tries every one; then throws the first failure as
    // InputError, leaving what failed held.
    void release_all();
    // What is held, the oldest first.
    std::vector<Input> held() const;

private:
    class RecordedKeyboard final : public Keyboard {
    public:
        explicit RecordedKeyboard(HeldInput& record) : record_(record) {}
        void press(Key key) override;
        void release(Key key) override;
        void tap(Key key) override;

    private:
        HeldInput& record_;
    };

    class RecordedMouse final : public Mouse {
    public:
        explicit RecordedMouse(HeldInput& record) : record_(record) {}
        void press(MouseButton button) override;
        void release(MouseButton button) override;
        void click(MouseButton button) override;
        Point position() override;
        void move_to(Point p) override;

    private:
        HeldInput& record_;
    };

    // Under the lock.
    bool holds(const Input& what) const;
    void send_press(const Input& what);
    void send_release(const Input& what);
    void send_tap(const Input& what);
    // Sends `what` through `send`; when that fails, part of it may have gone out (a character's
    // Shift), so whatever did is let go before the failure is passed on.
    void send_or_let_go(const Input& what, void (HeldInput::*send)(const Input&));
    void let_go(std::vector<Input>::iterator held);
    void report_pressing(const Input& what) noexcept;
    void report_released(const Input& what) noexcept;

    Keyboard& platform_keyboard_;
    Mouse& platform_mouse_;
    Diagnostics& diagnostics_;
    Guardian* guardian_;
    RecordedKeyboard keyboard_{*this};
    RecordedMouse mouse_{*this};
    // Held across a report and its send, so the guardian's view and the record never disagree.
    mutable std::mutex mutex_;
    std::vector<Input> held_;
};

}  // namespace mivora
