#include "platform/key_listeners.h"

#include <thread>

namespace mivora {

KeyListeners::KeyListeners(std::vector<std::unique_ptr<KeyListener>> listeners) : listeners_(std::move(listeners)) {}

void KeyListeners::run(const std::function<void(Key)>& on_press,
                       const std::function<void(const std::string&)>& on_failure) {
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < listeners_.size(); ++i)
        others.emplace_back([&, i] { listeners_[i]->run(on_press, on_failure); });
    if (!listeners_.empty()) listeners_.front()->run(on_press, on_failure);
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
