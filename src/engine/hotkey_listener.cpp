#include "engine/hotkey_listener.h"

namespace mivora {

HotkeyListener::HotkeyListener(KeyListener& listener, Poster& poster, std::function<void()> toggle)
    : listener_(listener), poster_(poster), toggle_(std::move(toggle)) {}

HotkeyListener::~HotkeyListener() { stop(); }

void HotkeyListener::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        listener_.run([this](Key key) {
            if (key == Key::named(NamedKey::f12)) poster_.post(toggle_);
        });
    });
}

void HotkeyListener::stop() {
    listener_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace mivora
