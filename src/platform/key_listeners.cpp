#include "platform/key_listeners.h"

#include <thread>

namespace mivora {

KeyListeners::KeyListeners(std::vector<std::unique_ptr<KeyListener>> listeners) : listeners_(std::move(listeners)) {}

void KeyListeners::run(const Reports& reports) {
    // A listener has settled once it has said it listens, failed or returned, whichever comes first;
    // the whole listens once every one has.
    std::vector<bool> settled(listeners_.size(), false);
    std::size_t unsettled = listeners_.size();
    const auto settle = [&](std::size_t part) {
        {
            std::lock_guard lock(mutex_);
            if (settled[part]) return;
            settled[part] = true;
            if (--unsettled > 0 || stopping_) return;
        }
        if (reports.on_listening) reports.on_listening();
    };
    const auto run_part = [&](std::size_t part) {
        listeners_[part]->run({
            .on_press = reports.on_press,
            .on_failure =
                [&, part](const std::string& reason) {
                    if (reports.on_failure) reports.on_failure(reason);
                    settle(part);
                },
            .on_listening = [&, part] { settle(part); },
        });
        settle(part);
    };

    if (listeners_.empty() && reports.on_listening) reports.on_listening();  // nothing to wait for
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < listeners_.size(); ++i) others.emplace_back(run_part, i);
    if (!listeners_.empty()) run_part(0);
    {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
    }
    for (auto& thread : others) thread.join();
}

void KeyListeners::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    for (auto& listener : listeners_) listener->stop();
}

}  // namespace mivora
