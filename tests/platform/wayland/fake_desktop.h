#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mivora::wayland::testing {

// A desktop of the test's own on a private session bus: dbus-daemon, a fake portal backend
// (fake_portal.py) and, unless told otherwise, the real xdg-desktop-portal between them, which finds
// the fake through a portal file in a private XDG_DESKTOP_PORTAL_DIR. While it lives, the process's
// DBUS_SESSION_BUS_ADDRESS names its bus. Everything it started is ended on destruction.
class FakeDesktop {
public:
    enum class Portal {
        none,                     // no xdg-desktop-portal on the bus
        without_remote_desktop,   // the backend offers another interface only
        with_remote_desktop,
    };
    // One call that reached the fake backend: its method, the monotonic time it came at (seconds),
    // and its arguments as text (an options dictionary as its NAME=VALUE pairs).
    struct Call {
        std::string method;
        double at = 0;
        std::vector<std::string> args;
    };

    // `answer` is how the fake answers Start: "grant", "refuse", "cancel" or "error". Throws
    // std::runtime_error when a part cannot start.
    FakeDesktop(Portal portal, const std::string& answer);
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Why the desktop cannot be built here (a program missing), or nothing.
    static std::optional<std::string> missing_parts();

    std::vector<Call> calls() const;
    // The calls whose method starts with "Notify".
    std::vector<Call> notify_calls() const;
    // Waits until `enough` holds for the calls, or `timeout` passes; returns the calls then.
    template <typename Predicate>
    std::vector<Call> wait_for_calls(Predicate enough, std::chrono::seconds timeout = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto now_calls = calls();
            if (enough(now_calls) || std::chrono::steady_clock::now() > deadline) return now_calls;
            pause();
        }
    }
    // The fake ends the session as a user would by the desktop's "stop sharing"; returns whether
    // there was one.
    bool close_session() const;

private:
    struct Child {
        pid_t pid = -1;
        int out = -1;  // its standard output, read by the test
    };
    Child spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env);
    static std::string read_line(int fd, std::chrono::seconds timeout);
    static void pause();
    void stop(Child& child);
    void clean_up();
    void wait_for_portal();

    std::string dir_;
    std::string address_;
    std::optional<std::string> previous_address_;
    std::vector<Child> children_;
};

}  // namespace mivora::wayland::testing
