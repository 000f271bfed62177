#include "platform/x11/guardian.h"

#include "platform/x11/guardian_process.h"
#include "platform/x11/keysyms.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

namespace mivora::x11 {
namespace {

// How long the destructor waits for the guardian to see the end of the link and exit.
constexpr std::chrono::milliseconds farewell{2000};

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Waits until `fd` is readable or `deadline` passes; false on timeout.
bool wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::shared_ptr<Guardian> Guardian::start(const std::string& display_name) {
    std::shared_ptr<Guardian> guardian(new Guardian);
    void* shared = ::mmap(nullptr, sizeof(GuardedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        guardian->problem_ = system_error("cannot share memory with it");
        guardian->state_ = new GuardedState{};
        return guardian;
    }
    guardian->state_ = new (shared) GuardedState{};
    guardian->shared_ = true;

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        guardian->problem_ = system_error("cannot make its socket");
        return guardian;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        run_guardian(ends[1], *guardian->state_, display_name);
    }
    ::close(ends[1]);
    if (pid < 0) {
        guardian->problem_ = system_error("cannot start it");
        ::close(ends[0]);
        return guardian;
    }
    guardian->pid_ = pid;
    guardian->link_ = ends[0];
    return guardian;
}

std::shared_ptr<Guardian> Guardian::none() {
    std::shared_ptr<Guardian> guardian(new Guardian);
    guardian->state_ = new GuardedState{};
    guardian->problem_ = "none was started";
    return guardian;
}

Guardian::~Guardian() {
    bool exiting = false;
    std::lock_guard lock(link_mutex_);
    if (link_ >= 0) {
        // The guardian reads the end of the link as "Mivora is done", releases anything still
        // marked down (nothing, after a clean shut-down) and exits, which closes its end.
        ::shutdown(link_, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + farewell;
        char byte;
        while (wait_readable(link_, deadline)) {
            const ssize_t got = ::read(link_, &byte, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                exiting = true;
                break;
            }
        }
        ::close(link_);
    }
    // Its end closes only as it exits, so once it has, the wait is a moment; otherwise (stuck on
    // a hung display) it is left to finish on its own.
    if (pid_ > 0) ::waitpid(pid_, nullptr, exiting ? 0 : WNOHANG);
    if (shared_) {
        state_->~GuardedState();
        ::munmap(state_, sizeof(GuardedState));
    } else {
        delete state_;
    }
}

void Guardian::pressing(Key key) noexcept {
    const std::uint32_t word = key_word(key);
    const std::size_t used = keys_used_.load(std::memory_order_relaxed);
    std::atomic<std::uint32_t>* free = nullptr;
    for (std::size_t i = 0; i < used; ++i) {
        const std::uint32_t noted = state_->keys[i].load(std::memory_order_relaxed);
        if (noted == word) return;
        if (noted == 0 && free == nullptr) free = &state_->keys[i];
    }
    if (free == nullptr && used < GuardedState::key_slots) {
        free = &state_->keys[used];
        keys_used_.store(used + 1, std::memory_order_relaxed);
    }
    if (free != nullptr) free->store(word, std::memory_order_release);
}

void Guardian::released(Key key) noexcept {
    const std::uint32_t word = key_word(key);
    const std::size_t used = keys_used_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < used; ++i) {
        if (state_->keys[i].load(std::memory_order_relaxed) == word)
            state_->keys[i].store(0, std::memory_order_release);
    }
}

void Guardian::pressing(MouseButton button) noexcept {
    state_->buttons[x_button(button)].store(1, std::memory_order_release);
}

void Guardian::released(MouseButton button) noexcept {
    state_->buttons[x_button(button)].store(0, std::memory_order_release);
}

void Guardian::watch_portal_session(int bus_socket, const std::string& handle) {
    std::lock_guard lock(link_mutex_);
    if (link_ < 0 || !on_watch_ || bus_socket < 0) return;
    // One line, "P" and the handle; the socket rides with its first byte.
    std::string line = "P" + handle + "\n";
    iovec bytes{line.data(), line.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* passed = CMSG_FIRSTHDR(&message);
    passed->cmsg_level = SOL_SOCKET;
    passed->cmsg_type = SCM_RIGHTS;
    passed->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(passed), &bus_socket, sizeof(int));
    while (::sendmsg(link_, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

std::string Guardian::wait_until_on_watch(std::chrono::milliseconds timeout) {
    std::lock_guard lock(link_mutex_);
    if (pid_ < 0 || !problem_.empty()) return problem_;
    if (on_watch_) return {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string said;
    for (;;) {
        if (!wait_readable(link_, deadline)) {
            problem_ = "it did not answer";
            break;
        }
        char buffer[128];
        const ssize_t got = ::read(link_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0 && said.empty() && buffer[0] == 'W') {
            on_watch_ = true;
            return {};
        }
        if (got > 0) {
            said.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        problem_ = said.empty() ? "it ended at once" : said;
        break;
    }
    // It failed to start, or is stuck: it must not linger.
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(link_);
    link_ = -1;
    pid_ = -1;
    return problem_;
}

}  // namespace mivora::x11
