#pragma once

// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "platform/x11/keyboard.h"
#include "platform/x11/mouse.h"
#include "platform/x11/screen.h"
#include "platform/x11/session.h"
#include "platform/x11/synthetic_presses.h"
#include "x11_test_support.h"

#include <memory>

namespace mivora::x11::testing {

// The X11 input backend on the test display, with an independent observer of what reaches the
// server. Every test must leave no key and no button down, before and after the backend goes.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        MIVORA_REQUIRE_DISPLAY();
        session = std::make_shared<Session>();
        own_f12 = std::make_shared<SyntheticPresses>();
        keyboard = std::make_unique<X11Keyboard>(session, own_f12);
        mouse = std::make_unique<X11Mouse>(session);
        screen = std::make_unique<X11Screen>(session);
        test_display = std::make_unique<Connection>();
        observer = std::make_unique<RawObserver>();
    }

    void TearDown() override {
        if (!test_display) return;
        EXPECT_TRUE(eventually([&] { return test_display->keys_down().empty(); })) << "a key was left down";
        EXPECT_TRUE(eventually([&] { return test_display->buttons_down() == 0; })) << "a button was left down";
        keyboard.reset();
        mouse.reset();
        EXPECT_TRUE(eventually([&] { return test_display->keys_down().empty(); }));
        EXPECT_EQ(test_display->buttons_down(), 0u);
    }

    std::shared_ptr<Session> session;
    std::shared_ptr<SyntheticPresses> own_f12;
    std::unique_ptr<X11Keyboard> keyboard;
    std::unique_ptr<X11Mouse> mouse;
    std::unique_ptr<X11Screen> screen;
    std::unique_ptr<Connection> test_display;
    std::unique_ptr<RawObserver> observer;
};

}  // namespace mivora::x11::testing
