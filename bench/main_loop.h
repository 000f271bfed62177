#pragma once

#include "frontend/poster.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace mivora::bench {

// The benchmark player's UI thread: runs posted calls in order, reads command lines from standard
// input, and ends on end of input or on SIGINT, SIGTERM or SIGHUP, whichever thread they reach.
// One at a time: it owns the process's handlers of those signals while it lives.
class MainLoop final : public Poster {
public:
    MainLoop();
    ~MainLoop() override;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    void post(std::function<void()> call) override;

    // Runs until input ends, a termination signal arrives or quit() is called; each full input
    // line goes to on_line (without its newline).
    void run(const std::function<void(const std::string&)>& on_line);
    void quit() { quitting_ = true; }

private:
    void run_posted();

    int wake_fd_ = -1;
    int signal_pipe_[2] = {-1, -1};
    bool quitting_ = false;
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace mivora::bench
