#pragma once

#include "platform/key_listener.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace mivora {

// Several key listeners heard as one: the first runs on the caller's thread, each other one on a
// thread of its own, and a press heard by any of them is reported (from that listener's thread). A
// listener that fails or returns early leaves the others running; run() returns once stop() is
// called and every listener has returned. on_listening comes once every listener has said it
// listens, failed or returned, from the thread of the last one to do so (and not at all once
// stop() has been called).
class KeyListeners final : public KeyListener {
public:
    explicit KeyListeners(std::vector<std::unique_ptr<KeyListener>> listeners);
    void run(const Reports& reports) override;
    void stop() override;

    // The listeners, in the order given.
    const std::vector<std::unique_ptr<KeyListener>>& parts() const { return listeners_; }

private:
    std::vector<std::unique_ptr<KeyListener>> listeners_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace mivora
