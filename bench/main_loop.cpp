#include "main_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace mivora::bench {
namespace {

constexpr int termination_signals[] = {SIGINT, SIGTERM, SIGHUP};
int signal_write_fd = -1;

extern "C" void on_termination_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signal_write_fd, &byte, 1);
}

}  // namespace

MainLoop::MainLoop() {
    wake_fd_ = eventfd(0, EFD_CLOEXEC);
    if (wake_fd_ < 0 || pipe2(signal_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("main loop: ") + std::strerror(errno));
    }
    signal_write_fd = signal_pipe_[1];
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : termination_signals) sigaction(sig, &action, nullptr);
}

MainLoop::~MainLoop() {
    for (int sig : termination_signals) signal(sig, SIG_DFL);
    signal_write_fd = -1;
    close(signal_pipe_[0]);
    close(signal_pipe_[1]);
    close(wake_fd_);
}

void MainLoop::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
}

void MainLoop::run_posted() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = read(wake_fd_, &count, sizeof count);
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty()) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}

void MainLoop::run(const std::function<void(const std::string&)>& on_line) {
    std::string pending;
    while (!quitting_) {
        pollfd fds[3] = {{wake_fd_, POLLIN, 0}, {signal_pipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents & POLLIN) run_posted();
        if (fds[1].revents & POLLIN) return;
        if ((fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            char chunk[256];
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) return;
            pending.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                on_line(line);
            }
        }
    }
}

}  // namespace mivora::bench
