#include "engine/hotkey_listener.h"

namespace mivora {

HotkeyListener::HotkeyListener(KeyListener& listener, Poster& poster, std::function<void()> toggle,
                               std::function<void()> stop_at_once, std::function<void(std::string)> unavailable)
    : listener_(listener),
      poster_(poster),
      toggle_(std::move(toggle)),
      stop_at_once_(std::move(stop_at_once)),
      unavailable_(std::move(unavailable)) {}

HotkeyListener::~HotkeyListener() { stop(); }

void HotkeyListener::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        listener_.run({
            .on_press =
                [this](Key key) {
                    if (key != Key::named(NamedKey::f12)) return;
                    if (stop_at_once_) stop_at_once_();
                    poster_.post(toggle_);
                },
            .on_failure =
                [this](const std::string& reason) {
                    if (unavailable_) unavailable_(reason);
                },
        });
    });
}

void HotkeyListener::stop() {
    listener_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace mivora
