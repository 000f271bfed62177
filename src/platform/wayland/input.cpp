#include "platform/wayland/input.h"

#include <algorithm>
#include <string>

namespace mivora::wayland {

std::uint32_t evdev_button(MouseButton button) {
    switch (button) {
        case MouseButton::left: return 272;    // BTN_LEFT
        case MouseButton::right: return 273;   // BTN_RIGHT
        case MouseButton::middle: return 274;  // BTN_MIDDLE
    }
    return 272;
}

PortalKeyboard::PortalKeyboard(std::unique_ptr<Keyboard> fallback, std::shared_ptr<RemoteDesktop> portal,
                               KeyResolver resolve)
    : fallback_(std::move(fallback)), portal_(std::move(portal)), resolve_(std::move(resolve)) {}

void PortalKeyboard::send(std::uint64_t session, const KeyRoute& route, bool pressed) {
    if (route.evdev_code) {
        if (route.shift && pressed) portal_->notify_key(session, evdev_left_shift, true);
        portal_->notify_key(session, *route.evdev_code, pressed);
        if (route.shift && !pressed) portal_->notify_key(session, evdev_left_shift, false);
    } else {
        portal_->notify_keysym(session, route.keysym, pressed);
    }
}

void PortalKeyboard::press(Key key) {
    std::lock_guard lock(mutex_);
    const auto session = portal_->active_session();
    if (!session) {
        fallback_->press(key);
        held_.push_back({key, std::nullopt, {}});
        return;
    }
    const KeyRoute route = resolve_(key);
    if (!route.evdev_code && route.keysym == 0) throw InputError("the keyboard layout cannot type this key");
    send(*session, route, true);
    held_.push_back({key, session, route});
}

void PortalKeyboard::release(Key key) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(held_.rbegin(), held_.rend(), [&](const Held& h) { return h.key == key; });
    if (it == held_.rend()) {
        // Not pressed here: the fallback decides (XWayland's keyboard sends nothing then either).
        fallback_->release(key);
        return;
    }
    const Held h = *it;
    held_.erase(std::next(it).base());
    if (!h.session) {
        fallback_->release(key);
    } else {
        send(*h.session, h.route, false);
    }
}

void PortalKeyboard::tap(Key key) {
    press(key);
    release(key);
}

PortalMouse::PortalMouse(std::unique_ptr<Mouse> fallback, std::shared_ptr<RemoteDesktop> portal,
                         std::chrono::steady_clock::duration track_for)
    : fallback_(std::move(fallback)), portal_(std::move(portal)), track_for_(track_for) {}

void PortalMouse::press(MouseButton button) {
    std::lock_guard lock(mutex_);
    const auto session = portal_->active_session();
    if (session) {
        portal_->notify_button(*session, evdev_button(button), true);
    } else {
        fallback_->press(button);
    }
    held_.push_back({button, session});
}

void PortalMouse::release(MouseButton button) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(held_.rbegin(), held_.rend(), [&](const Held& h) { return h.button == button; });
    if (it == held_.rend()) {
        fallback_->release(button);
        return;
    }
    const Held h = *it;
    held_.erase(std::next(it).base());
    if (h.session) {
        portal_->notify_button(*h.session, evdev_button(button), false);
    } else {
        fallback_->release(button);
    }
}

Point PortalMouse::tracked_position(std::uint64_t session) {
    const auto now = std::chrono::steady_clock::now();
    if (!tracked_ || tracked_->session != session || now - tracked_->used > track_for_) {
        tracked_ = Tracked{session, fallback_->position(), now};
    }
    tracked_->used = now;
    return tracked_->where;
}

Point PortalMouse::position() {
    std::lock_guard lock(mutex_);
    const auto session = portal_->active_session();
    if (!session) return fallback_->position();
    return tracked_position(*session);
}

void PortalMouse::move_to(Point p) {
    std::lock_guard lock(mutex_);
    const auto session = portal_->active_session();
    if (!session) {
        fallback_->move_to(p);
        return;
    }
    const Point from = tracked_position(*session);
    if (p == from) return;
    portal_->notify_motion(*session, p.x - from.x, p.y - from.y);
    tracked_->where = p;
}

}  // namespace mivora::wayland
