#include "fake_desktop.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace mivora::wayland::testing {
namespace {

constexpr const char* portal_program = "/usr/libexec/xdg-desktop-portal";
constexpr const char* python = "/usr/bin/python3";
constexpr const char* backend_name = "org.freedesktop.impl.portal.desktop.mivoratest";

// A connection of the test's own to the bus at `address`: GIO's shared one would keep the address
// of the first test's bus.
GDBusConnection* connect(const std::string& address) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        std::string why = error->message;
        g_error_free(error);
        throw std::runtime_error("the test's bus: " + why);
    }
    return bus;
}

// Runs a method of the fake's control object.
GVariant* control(const std::string& address, const char* method, const GVariantType* reply_type) {
    GError* error = nullptr;
    GDBusConnection* bus = connect(address);
    GVariant* reply = g_dbus_connection_call_sync(bus, backend_name, "/org/mivora/FakePortal", "org.mivora.FakePortal",
                                                  method, nullptr, reply_type, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                                  &error);
    g_object_unref(bus);
    if (!reply) {
        std::string why = error->message;
        g_error_free(error);
        throw std::runtime_error(std::string("the fake portal's ") + method + ": " + why);
    }
    return reply;
}

}  // namespace

std::optional<std::string> FakeDesktop::missing_parts() {
    if (access(portal_program, X_OK) != 0) return std::string(portal_program) + " is not installed (xdg-desktop-portal)";
    if (access(python, X_OK) != 0) return std::string(python) + " is not installed";
    if (std::system("/usr/bin/python3 -c 'import gi' 2>/dev/null") != 0) return "python3-gi is not installed";
    if (std::system("command -v dbus-daemon >/dev/null") != 0) return "dbus-daemon is not installed";
    return std::nullopt;
}

FakeDesktop::FakeDesktop(Portal portal, const std::string& answer) {
    char dir_template[] = "/tmp/mivora-fake-desktop-XXXXXX";
    if (!mkdtemp(dir_template)) throw std::runtime_error("cannot make a directory for the fake desktop");
    dir_ = dir_template;
    const std::filesystem::path dir(dir_);
    // A bus of its own that starts nothing on demand: only what the test starts is on it.
    std::ofstream(dir / "bus.conf") << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << dir_ << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    std::filesystem::create_directory(dir / "portals");
    std::ofstream(dir / "portals" / "mivoratest.portal")
        << "[portal]\nDBusName=" << backend_name << "\nInterfaces="
        << (portal == Portal::with_remote_desktop ? "org.freedesktop.impl.portal.RemoteDesktop;"
                                                  : "org.freedesktop.impl.portal.Inhibit;")
        << "\nUseIn=mivoratest\n";

    try {
        Child bus = spawn({"dbus-daemon", "--config-file=" + (dir / "bus.conf").string(), "--nofork", "--print-address=1"},
                          {});
        address_ = read_line(bus.out, std::chrono::seconds(20));
        if (address_.empty()) throw std::runtime_error("dbus-daemon gave no address");
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_address_ = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);

        Child fake = spawn({python, MIVORA_FAKE_PORTAL, "--name", backend_name, "--answer", answer}, {});
        if (read_line(fake.out, std::chrono::seconds(20)) != "ready") throw std::runtime_error("the fake portal did not start");
        if (portal != Portal::none) {
            spawn({portal_program}, {{"XDG_DESKTOP_PORTAL_DIR", (dir / "portals").string()},
                                     {"XDG_CURRENT_DESKTOP", "mivoratest"}});
            wait_for_portal();
        }
    } catch (...) {
        clean_up();
        throw;
    }
}

FakeDesktop::~FakeDesktop() { clean_up(); }

void FakeDesktop::clean_up() {
    // The newest first: the portal before its backend, the bus last.
    while (!children_.empty()) {
        stop(children_.back());
        children_.pop_back();
    }
    if (previous_address_) {
        setenv("DBUS_SESSION_BUS_ADDRESS", previous_address_->c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    previous_address_.reset();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

FakeDesktop::Child FakeDesktop::spawn(const std::vector<std::string>& argv,
                                      const std::vector<std::pair<std::string, std::string>>& env) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : env) replaced |= entry.rfind(name + "=", 0) == 0;
        if (!replaced) env_text.push_back(entry);
    }
    for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int status = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (status != 0) {
        close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(status));
    }
    children_.push_back({pid, pipe_fds[0]});
    return children_.back();
}

std::string FakeDesktop::read_line(int fd, std::chrono::seconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return line;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return line;
        char c;
        if (read(fd, &c, 1) != 1 || c == '\n') return line;
        line += c;
    }
}

void FakeDesktop::pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void FakeDesktop::stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0) close(child.out);
}

void FakeDesktop::wait_for_portal() {
    GDBusConnection* bus = connect(address_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool owned = false;
    while (!owned && std::chrono::steady_clock::now() < deadline) {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", "org.freedesktop.portal.Desktop"),
                                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            g_variant_unref(reply);
            owned = has;
        }
        if (!owned) pause();
    }
    g_object_unref(bus);
    if (!owned) throw std::runtime_error("xdg-desktop-portal did not come onto the test's bus");
}

std::vector<FakeDesktop::Call> FakeDesktop::calls() const {
    GVariant* reply = control(address_, "Calls", G_VARIANT_TYPE("(a(sdas))"));
    std::vector<Call> calls;
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a(sdas))", &iter);
    const gchar* method = nullptr;
    double at = 0;
    GVariantIter* args = nullptr;
    while (g_variant_iter_loop(iter, "(&sdas)", &method, &at, &args)) {
        Call call{method, at, {}};
        const gchar* arg = nullptr;
        while (g_variant_iter_loop(args, "&s", &arg)) call.args.emplace_back(arg);
        calls.push_back(std::move(call));
    }
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return calls;
}

std::vector<FakeDesktop::Call> FakeDesktop::notify_calls() const {
    std::vector<Call> notify;
    for (auto& call : calls()) {
        if (call.method.rfind("Notify", 0) == 0) notify.push_back(std::move(call));
    }
    return notify;
}

bool FakeDesktop::close_session() const {
    GVariant* reply = control(address_, "CloseSession", G_VARIANT_TYPE("(b)"));
    gboolean closed = FALSE;
    g_variant_get(reply, "(b)", &closed);
    g_variant_unref(reply);
    return closed;
}

}  // namespace mivora::wayland::testing
