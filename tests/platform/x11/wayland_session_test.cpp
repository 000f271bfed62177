// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/x11/wayland_session.h"
#include "x11_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace mivora::x11::testing {
namespace {

TEST(WaylandSession, is_told_by_a_named_wayland_display_or_the_session_type) {
    const struct {
        const char* wayland_display;
        const char* session_type;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false},    {nullptr, "x11", false},
        {"", "x11", false},           {"", "", false},
        {"wayland-0", nullptr, true}, {"wayland-0", "x11", true},
        {nullptr, "wayland", true},   {"", "wayland", true},
        {nullptr, "tty", false},      {nullptr, "Wayland-ish", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_wayland_session(c.wayland_display, c.session_type), c.wayland)
            << (c.wayland_display ? c.wayland_display : "(unset)") << " / "
            << (c.session_type ? c.session_type : "(unset)");
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(WaylandSession, the_platform_says_so_once_and_asks_for_an_x11_window) {
    MIVORA_REQUIRE_DISPLAY();
    for (const bool wayland : {false, true}) {
        ScopedEnv display("WAYLAND_DISPLAY", wayland ? "wayland-test" : nullptr);
        ScopedEnv type("XDG_SESSION_TYPE", "x11");
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mivora-test-bus");
        fake::RecordingDiagnostics diagnostics;
        const Platform platform = make_platform(diagnostics);
        const auto warnings = diagnostics.warnings();
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), xwayland_notice("no portal")), wayland ? 1 : 0)
            << "WAYLAND_DISPLAY " << (wayland ? "set" : "unset");
        // The window must then live on the backend's X server (XWayland) too.
        EXPECT_EQ(platform.window_system, wayland ? WindowSystem::x11 : WindowSystem::any);
    }
}

}  // namespace
}  // namespace mivora::x11::testing
