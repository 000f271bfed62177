// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "listener_runner.h"
#include "platform/fake/fake_platform.h"
#include "platform/key_listeners.h"
#include "platform/platform.h"
#include "platform/x11/key_listener.h"
#include "x11_test_support.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace mivora::x11::testing {
namespace {

TEST(MakePlatform, fills_every_port_but_the_browser_which_qt_supplies) {
    MIVORA_REQUIRE_DISPLAY();
    fake::RecordingDiagnostics diagnostics;
    const Platform platform = make_platform(diagnostics);
    EXPECT_NE(platform.guardian, nullptr);
    EXPECT_NE(platform.keyboard, nullptr);
    EXPECT_NE(platform.mouse, nullptr);
    EXPECT_NE(platform.screen, nullptr);
    EXPECT_NE(platform.key_listener, nullptr);
    EXPECT_EQ(platform.browser, nullptr);
}

TEST(MakePlatform, without_a_display_fails_naming_the_display) {
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("DISPLAY", ":4095", 1);
    try {
        fake::RecordingDiagnostics diagnostics;
        make_platform(diagnostics);
        ADD_FAILURE() << "make_platform succeeded without a display";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Cannot open the X display \":4095\"");
    }
    if (saved != nullptr) {
        setenv("DISPLAY", previous.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST(MakePlatform, the_keyboards_own_f12_does_not_reach_the_platforms_listener) {
    // A sequence may press F12 itself; that must not stop the run it belongs to.
    MIVORA_REQUIRE_DISPLAY();
    if (!program_available("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/test installs it)";
    fake::RecordingDiagnostics diagnostics;
    Platform platform = make_platform(diagnostics);
    Connection display;
    RawObserver observer;
    ListenerRunner listener(*platform.key_listener);
    ASSERT_TRUE(listener.wait_until_listening(display));

    observer.clear();
    platform.keyboard->press(Key::named(NamedKey::f12));
    platform.keyboard->release(Key::named(NamedKey::f12));
    ASSERT_TRUE(observer.wait_for(XI_RawKeyRelease, XKeysymToKeycode(display.get(), XK_F12)));
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    ASSERT_TRUE(listener.wait_for_reports(1));
    // The X11 listener is one of the platform's (the session bus is another source of F12).
    X11KeyListener* x11_listener = nullptr;
    if (auto* all = dynamic_cast<KeyListeners*>(platform.key_listener.get()))
        for (const auto& part : all->parts())
            if (!x11_listener) x11_listener = dynamic_cast<X11KeyListener*>(part.get());
    ASSERT_NE(x11_listener, nullptr);
    expect_reports_settle_at(listener, x11_listener->own_presses(), display, 1);
}

}  // namespace
}  // namespace mivora::x11::testing
