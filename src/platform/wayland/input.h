#pragma once

#include "platform/input.h"
#include "platform/wayland/remote_desktop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace mivora::wayland {

// How the keyboard layout types a key: an evdev key code, with Shift held around it when the
// character is on the Shift level; or, when no key of the layout has it, its keysym alone.
struct KeyRoute {
    std::optional<std::uint32_t> evdev_code;
    bool shift = false;
    std::uint32_t keysym = 0;  // 0: the key cannot be typed at all
};

// Finds how the current layout types a key. Throws InputError when the layout cannot be read.
using KeyResolver = std::function<KeyRoute(Key)>;

// evdev's codes that the portal takes.
inline constexpr std::uint32_t evdev_left_shift = 42;
std::uint32_t evdev_button(MouseButton button);

// Sends keys through the remote-desktop session while one is granted, and through `fallback`
// (XWayland) otherwise. A key is released the way it was pressed: a key pressed in a session that
// has ended since is not sent again (the desktop let go of that session's keys when it ended it).
// A plain sender like every keyboard: the rules of what is held are the record's.
class PortalKeyboard final : public Keyboard {
public:
    PortalKeyboard(std::unique_ptr<Keyboard> fallback, std::shared_ptr<RemoteDesktop> portal, KeyResolver resolve);

    void press(Key key) override;
    void release(Key key) override;
    void tap(Key key) override;

private:
    struct Held {
        Key key;
        std::optional<std::uint64_t> session;  // nothing: pressed through the fallback
        KeyRoute route;
    };
    void send(std::uint64_t session, const KeyRoute& route, bool pressed);

    std::unique_ptr<Keyboard> fallback_;
    std::shared_ptr<RemoteDesktop> portal_;
    KeyResolver resolve_;
    std::mutex mutex_;
    std::vector<Held> held_;
};

// Sends buttons and pointer motion through the remote-desktop session while one is granted, and
// through `fallback` otherwise. The portal moves the pointer only relative to where it is and
// cannot say where that is: the position is read from `fallback` (XWayland's last sight of the
// pointer) when a run of moves starts, and followed from the moves sent after it. A position
// unused for longer than `track_for` is read again.
class PortalMouse final : public Mouse {
public:
    PortalMouse(std::unique_ptr<Mouse> fallback, std::shared_ptr<RemoteDesktop> portal,
                std::chrono::steady_clock::duration track_for = std::chrono::seconds(1));

    void press(MouseButton button) override;
    void release(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;

private:
    struct Held {
        MouseButton button;
        std::optional<std::uint64_t> session;
    };
    struct Tracked {
        std::uint64_t session = 0;
        Point where;
        std::chrono::steady_clock::time_point used;
    };
    // Under mutex_: where the pointer is believed to be in the granted `session`.
    Point tracked_position(std::uint64_t session);

    std::unique_ptr<Mouse> fallback_;
    std::shared_ptr<RemoteDesktop> portal_;
    const std::chrono::steady_clock::duration track_for_;
    std::mutex mutex_;
    std::vector<Held> held_;
    std::optional<Tracked> tracked_;
};

}  // namespace mivora::wayland
