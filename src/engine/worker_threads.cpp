#include "engine/worker_threads.h"

#include <algorithm>

namespace mivora {

void WorkerThreads::start(std::function<void()> body) {
    join_finished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), done] {
        body();
        done->store(true);
    });
    workers_.push_back({std::move(thread), std::move(done)});
}

void WorkerThreads::join_finished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
    });
}

void WorkerThreads::join_all() {
    for (Worker& w : workers_) w.thread.join();
    workers_.clear();
}

std::size_t WorkerThreads::running() const {
    return static_cast<std::size_t>(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.done->load(); }));
}

}  // namespace mivora
