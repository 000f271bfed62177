#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace mivora {

// The run workers' threads. Starting a worker joins the ones that have already finished, so the
// caller never blocks on a running one; join_all waits for every one (shut-down).
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { join_all(); }

    void start(std::function<void()> body);
    void join_all();
    std::size_t running() const;  // workers whose body has not returned yet

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void join_finished();

    std::vector<Worker> workers_;
};

}  // namespace mivora
