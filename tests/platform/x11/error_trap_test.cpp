// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/x11/error_trap.h"
#include "platform/fake/fake_platform.h"
#include "platform/x11/problems.h"
#include "x11_test_support.h"

namespace mivora::x11::testing {
namespace {

constexpr Window no_such_window = 0x7ffffff;

void ask_for_a_missing_window(::Display* display) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, no_such_window, &attributes);
}

TEST(ErrorTrap, a_refused_request_becomes_an_input_error_naming_the_x_error) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    ErrorTrap trap(display.get());
    ask_for_a_missing_window(display.get());
    try {
        trap.sync_and_check("Cannot look at the window");
        FAIL() << "the error was not caught";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot look at the window: BadWindow", 0), 0u) << e.what();
    }
}

TEST(ErrorTrap, a_description_made_on_demand_is_made_only_for_an_error) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    int made = 0;
    const auto describe = [&] {
        ++made;
        return std::string("Cannot look at the window");
    };
    ErrorTrap trap(display.get());
    XSync(display.get(), False);
    EXPECT_NO_THROW(trap.check(describe));
    EXPECT_EQ(made, 0);
    ask_for_a_missing_window(display.get());
    XSync(display.get(), False);
    try {
        trap.check(describe);
        FAIL() << "the error was not caught";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot look at the window: BadWindow", 0), 0u) << e.what();
    }
    EXPECT_EQ(made, 1);
}

TEST(ErrorTrap, errors_of_requests_made_before_a_trap_are_not_its_own) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    { ErrorTrap install_the_handler(display.get()); }
    ::testing::internal::CaptureStderr();
    XDestroyWindow(display.get(), no_such_window);  // error arrives later, outside any trap
    {
        ErrorTrap trap(display.get());
        trap.sync_and_check("later request");  // must not throw for the earlier request
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("X error: BadWindow"), std::string::npos) << printed;
}

TEST(ErrorTrap, an_error_outside_any_trap_is_printed_and_the_process_goes_on) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    { ErrorTrap install_the_handler(display.get()); }
    ::testing::internal::CaptureStderr();
    ask_for_a_missing_window(display.get());
    XSync(display.get(), False);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("mivora: X error: BadWindow"), std::string::npos) << printed;
}

TEST(ErrorTrap, an_error_outside_any_trap_goes_to_the_sessions_diagnostics_while_it_lives) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    { ErrorTrap install_the_handler(display.get()); }
    fake::RecordingDiagnostics diagnostics;
    {
        ProblemSink sink(&diagnostics);
        ask_for_a_missing_window(display.get());
        XSync(display.get(), False);
    }
    ASSERT_EQ(diagnostics.warnings().size(), 1u);
    EXPECT_EQ(diagnostics.warnings()[0].rfind("X error: BadWindow", 0), 0u) << diagnostics.warnings()[0];

    ::testing::internal::CaptureStderr();
    ask_for_a_missing_window(display.get());
    XSync(display.get(), False);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("mivora: X error"), std::string::npos)
        << "once the sink is gone, standard error again";
    EXPECT_EQ(diagnostics.warnings().size(), 1u);
}

TEST(ErrorTrap, an_error_goes_to_the_innermost_trap_only) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    ErrorTrap outer(display.get());
    {
        ErrorTrap inner(display.get());
        ask_for_a_missing_window(display.get());
        EXPECT_THROW(inner.sync_and_check("inner"), InputError);
    }
    EXPECT_NO_THROW(outer.sync_and_check("outer"));
}

}  // namespace
}  // namespace mivora::x11::testing
