// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "x11_test_support.h"

#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace mivora::x11::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// Whether a process has gone: no longer there, or dead and waiting only to be reaped.
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// The hold helper (a stand-in for Mivora built on the real platform) in a child process, holding
// what it was asked to hold.
class Holder {
public:
    explicit Holder(const std::vector<std::string>& holds, int extra_inherited_fd = -1) {
        int to_child[2], from_child[2];
        if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
        (void)extra_inherited_fd;  // left open without close-on-exec by the caller
        std::vector<std::string> argv{MIVORA_HOLD_HELPER};
        argv.insert(argv.end(), holds.begin(), holds.end());
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_child[0]);
        ::close(from_child[1]);
        input_ = to_child[1];
        if (spawned != 0) {
            ::close(from_child[0]);
            throw std::runtime_error("cannot start " MIVORA_HOLD_HELPER);
        }
        // "held <guardian pid>\n", once everything is down.
        std::string said;
        char c;
        while (::read(from_child[0], &c, 1) == 1 && c != '\n') said += c;
        ::close(from_child[0]);
        if (said.rfind("held ", 0) == 0) guardian_ = std::atoi(said.c_str() + 5);
    }

    ~Holder() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    // 0 when the helper failed before holding.
    pid_t guardian() const { return guardian_; }

    // Ends the helper's input: it releases and exits normally.
    void finish() {
        ::close(input_);
        input_ = -1;
    }

    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    pid_t guardian_ = 0;
    int input_ = -1;
    bool reaped_ = false;
};

class GuardianTest : public ::testing::Test {
protected:
    void SetUp() override {
        MIVORA_REQUIRE_DISPLAY();
        // Crashes are part of the test; their core files are not wanted.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        display = std::make_unique<Connection>();
        ASSERT_TRUE(eventually([&] { return display->keys_down().empty() && display->buttons_down() == 0; }));
        mapping_before = display->keyboard_mapping();
    }

    // A failed test must not leave the next one a stuck key or a changed keyboard map.
    void TearDown() override {
        if (!display) return;
        ::Display* d = display->get();
        for (int code : display->keys_down()) XTestFakeKeyEvent(d, static_cast<unsigned>(code), False, CurrentTime);
        for (unsigned button = 1; button <= 5; ++button) {
            if (display->buttons_down() & (Button1Mask << (button - 1)))
                XTestFakeButtonEvent(d, button, False, CurrentTime);
        }
        if (!mapping_restored()) {
            int min = 0, max = 0;
            XDisplayKeycodes(d, &min, &max);
            const int per_code = static_cast<int>(mapping_before.size()) / (max - min + 1);
            XChangeKeyboardMapping(d, min, per_code, mapping_before.data(), max - min + 1);
        }
        XSync(d, False);
    }

    bool all_released() const { return display->keys_down().empty() && display->buttons_down() == 0; }
    bool mapping_restored() const { return display->keyboard_mapping() == mapping_before; }

    // a, A (Shift and a), é (not on the US keymap: a lent key code), the left and the middle button.
    const std::vector<std::string> holds{"key:a", "key:A", "key:é", "button:left", "button:middle"};
    std::unique_ptr<Connection> display;
    std::vector<KeySym> mapping_before;
};

class GuardianAfterDeath : public GuardianTest, public ::testing::WithParamInterface<int> {};

TEST_P(GuardianAfterDeath, releases_what_the_dead_process_held_and_exits) {
    Holder holder(holds);
    ASSERT_GT(holder.guardian(), 0) << "the helper did not hold";
    ASSERT_FALSE(display->keys_down().empty());
    ASSERT_NE(display->buttons_down(), 0u);
    ASSERT_FALSE(mapping_restored()) << "é should have been typed on a lent key code";

    ::kill(holder.pid(), GetParam());
    const int status = holder.wait();
    // Under a sanitizer a crash becomes its report, then an abort or a failure status.
    if (!sanitized) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), GetParam());
    }
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the helper survived signal " << GetParam();

    EXPECT_TRUE(eventually([&] { return all_released(); })) << "a key or a button was left down";
    EXPECT_TRUE(eventually([&] { return mapping_restored(); })) << "a lent key code kept its symbol";
    EXPECT_TRUE(eventually([&] { return process_gone(holder.guardian()); })) << "the guardian outlived its work";
}

INSTANTIATE_TEST_SUITE_P(KillCrashAbort, GuardianAfterDeath, ::testing::Values(SIGKILL, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(GuardianTest, a_process_that_ends_normally_takes_its_guardian_with_it) {
    Holder holder(holds);
    ASSERT_GT(holder.guardian(), 0);
    holder.finish();
    const int status = holder.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The process released everything itself and reaped its guardian on the way out.
    EXPECT_TRUE(all_released());
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(holder.guardian())));
    EXPECT_TRUE(eventually([&] { return mapping_restored(); }));
}

TEST_F(GuardianTest, keys_pressed_after_a_release_are_covered_beside_those_still_down) {
    // b and c go down after a is let go: c takes the record a left free, and b must keep its own.
    Holder holder({"key:a", "key:b", "up:key:a", "key:c", "key:d"});
    ASSERT_GT(holder.guardian(), 0) << "the helper did not hold";
    ASSERT_EQ(display->keys_down().size(), 3u);
    ::kill(holder.pid(), SIGKILL);
    holder.wait();
    EXPECT_TRUE(eventually([&] { return all_released(); })) << "a key was left down";
}

TEST_F(GuardianTest, terminal_signals_to_the_guardian_leave_it_on_watch) {
    // Ctrl+C in a terminal signals the whole process group: the guardian must stay to cover Mivora.
    Holder holder(holds);
    ASSERT_GT(holder.guardian(), 0);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ASSERT_EQ(::kill(holder.guardian(), sig), 0);
    // Any of them, if not ignored, is pending now and ends the guardian before it can see the end.
    ::kill(holder.pid(), SIGKILL);
    holder.wait();
    EXPECT_TRUE(eventually([&] { return all_released(); })) << "the guardian died of a terminal signal";
    EXPECT_TRUE(eventually([&] { return mapping_restored(); }));
}

TEST_F(GuardianTest, the_guardian_keeps_only_its_link_its_display_and_the_standard_streams) {
    // A descriptor the helper inherits and would pass on to a plain fork.
    int leaked[2];
    ASSERT_EQ(::pipe(leaked), 0);
    Holder holder({"key:a"}, leaked[1]);
    ::close(leaked[0]);
    ::close(leaked[1]);
    ASSERT_GT(holder.guardian(), 0);

    const std::string fd_dir = "/proc/" + std::to_string(holder.guardian()) + "/fd";
    std::set<int> fds;
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fd_dir)) {
        const int fd = std::stoi(entry.path().filename().string());
        fds.insert(fd);
        const std::string target = std::filesystem::read_symlink(entry.path()).string();
        if (target.rfind("socket:", 0) == 0) ++sockets;
        if (fd > 2) {
            EXPECT_EQ(target.rfind("socket:", 0), 0u) << "fd " << fd << " is " << target;
        }
    }
    EXPECT_EQ(sockets, 2) << "one link to Mivora and one X connection";
    EXPECT_EQ(fds.size(), 5u);
    EXPECT_TRUE(fds.count(0) && fds.count(1) && fds.count(2));
    holder.finish();
    holder.wait();
}

}  // namespace
}  // namespace mivora::x11::testing
