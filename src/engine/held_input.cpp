#include "engine/held_input.h"

#include <algorithm>
#include <exception>
#include <string>

namespace mivora {

HeldInput::HeldInput(Keyboard& keyboard, Mouse& mouse, Diagnostics& diagnostics, Guardian* guardian)
    : platform_keyboard_(keyboard), platform_mouse_(mouse), diagnostics_(diagnostics), guardian_(guardian) {}

HeldInput::~HeldInput() {
    try {
        release_all();
    } catch (const std::exception& e) {
        diagnostics_.warn(e.what());
    }
}

void HeldInput::RecordedKeyboard::press(Key key) {
    record_.press(key);
}
void HeldInput::RecordedKeyboard::release(Key key) {
    record_.release(key);
}
void HeldInput::RecordedKeyboard::tap(Key key) {
    record_.tap(key);
}
void HeldInput::RecordedMouse::press(MouseButton button) {
    record_.press(button);
}
void HeldInput::RecordedMouse::release(MouseButton button) {
    record_.release(button);
}
void HeldInput::RecordedMouse::click(MouseButton button) {
    record_.tap(button);
}
// Moves hold nothing: they pass straight through, never waiting for a press under way.
Point HeldInput::RecordedMouse::position() {
    return record_.platform_mouse_.position();
}
void HeldInput::RecordedMouse::move_to(Point p) {
    record_.platform_mouse_.move_to(p);
}

void HeldInput::press(const Input& what) {
    std::lock_guard lock(mutex_);
    if (holds(what)) return;
    report_pressing(what);
    send_or_let_go(what, &HeldInput::send_press);
    held_.push_back(what);
}

void HeldInput::release(const Input& what) {
    std::lock_guard lock(mutex_);
    const auto held = std::find(held_.begin(), held_.end(), what);
    if (held != held_.end()) let_go(held);
}

void HeldInput::tap(const Input& what) {
    std::lock_guard lock(mutex_);
    // A press of a held key sends nothing, so the tap is its release alone.
    if (const auto held = std::find(held_.begin(), held_.end(), what); held != held_.end()) {
        let_go(held);
        return;
    }
    report_pressing(what);
    send_or_let_go(what, &HeldInput::send_tap);
    report_released(what);
}

void HeldInput::release_all() {
    std::lock_guard lock(mutex_);
    std::exception_ptr first_failure;
    // Newest first: a key pressed under a modifier goes up before the modifier.
    for (auto i = held_.size(); i > 0; --i) {
        try {
            let_go(held_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } catch (...) {
            if (!first_failure) first_failure = std::current_exception();
        }
    }
    if (first_failure) std::rethrow_exception(first_failure);
}

std::vector<Input> HeldInput::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool HeldInput::holds(const Input& what) const {
    return std::find(held_.begin(), held_.end(), what) != held_.end();
}

// Sends the release first: if it fails, the key stays held here and known to the guardian.
void HeldInput::let_go(std::vector<Input>::iterator held) {
    const Input what = *held;
    send_release(what);
    held_.erase(held);
    report_released(what);
}

void HeldInput::send_or_let_go(const Input& what, void (HeldInput::*send)(const Input&)) {
    try {
        (this->*send)(what);
    } catch (...) {
        try {
            send_release(what);
            report_released(what);
        } catch (...) {
        }
        throw;
    }
}

void HeldInput::send_press(const Input& what) {
    if (const Key* key = std::get_if<Key>(&what)) {
        platform_keyboard_.press(*key);
    } else {
        platform_mouse_.press(std::get<MouseButton>(what));
    }
}

void HeldInput::send_release(const Input& what) {
    if (const Key* key = std::get_if<Key>(&what)) {
        platform_keyboard_.release(*key);
    } else {
        platform_mouse_.release(std::get<MouseButton>(what));
    }
}

void HeldInput::send_tap(const Input& what) {
    if (const Key* key = std::get_if<Key>(&what)) {
        platform_keyboard_.tap(*key);
    } else {
        platform_mouse_.click(std::get<MouseButton>(what));
    }
}

void HeldInput::report_pressing(const Input& what) noexcept {
    if (!guardian_) return;
    std::visit([this](auto target) { guardian_->pressing(target); }, what);
}

void HeldInput::report_released(const Input& what) noexcept {
    if (!guardian_) return;
    std::visit([this](auto target) { guardian_->released(target); }, what);
}

}  // namespace mivora
