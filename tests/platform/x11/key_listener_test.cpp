// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "listener_runner.h"
#include "platform/x11/key_listener.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/session.h"
#include "platform/x11/synthetic_presses.h"
#include "x11_test_support.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

extern char** environ;

namespace mivora::x11::testing {
namespace {

using Clock = SyntheticPresses::Clock;

TEST(SyntheticPresses, each_noted_press_hides_exactly_one_arriving_press) {
    SyntheticPresses own(1000ms);
    const auto t0 = Clock::now();
    own.note(t0);
    own.note(t0);
    EXPECT_TRUE(own.claim(t0 + 10ms));
    EXPECT_TRUE(own.claim(t0 + 20ms));
    EXPECT_FALSE(own.claim(t0 + 30ms));
}

TEST(SyntheticPresses, a_press_that_never_arrives_stops_hiding_after_its_lifetime) {
    SyntheticPresses own(1000ms);
    const auto t0 = Clock::now();
    own.note(t0);
    EXPECT_FALSE(own.claim(t0 + 1500ms));
    own.note(t0 + 2000ms);
    EXPECT_TRUE(own.claim(t0 + 2900ms));
}

TEST(SyntheticPresses, a_withdrawn_press_hides_nothing) {
    SyntheticPresses own;
    own.note();
    own.withdraw();
    EXPECT_FALSE(own.claim());
}

const Key f12 = Key::named(NamedKey::f12);

class KeyListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MIVORA_REQUIRE_DISPLAY();
        if (!program_available("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/test installs it)";
        display = std::make_unique<Connection>();
        own_f12 = std::make_shared<SyntheticPresses>(marker_lifetime);
        x11_listener = std::make_unique<X11KeyListener>(own_f12);
        listener = std::make_unique<ListenerRunner>(*x11_listener);
        ASSERT_TRUE(listener->wait_until_listening(*display)) << "the listener never reported F12";
    }

    void TearDown() override {
        if (!display) return;
        EXPECT_TRUE(eventually([&] { return display->keys_down().empty(); })) << "a key was left down";
    }

    void expect_no_further_report(std::size_t count) { expect_reports_settle_at(*listener, *own_f12, *display, count); }

    std::unique_ptr<Connection> display;
    std::shared_ptr<SyntheticPresses> own_f12;
    std::unique_ptr<X11KeyListener> x11_listener;
    std::unique_ptr<ListenerRunner> listener;
};

TEST_F(KeyListenerTest, an_f12_from_xdotool_is_reported_once) {
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    ASSERT_TRUE(listener->wait_for_reports(1));
    EXPECT_EQ(listener->reports(), std::vector<Key>{f12});
    expect_no_further_report(1);
}

// A held F12 repeats; only the first press toggles, and the next press after the release toggles again.
TEST_F(KeyListenerTest, a_held_f12_is_reported_once_however_long_it_repeats) {
    ::Display* d = display->get();
    const KeyCode f12_code = XKeysymToKeycode(d, XK_F12);
    RawObserver observer;
    XTestFakeKeyEvent(d, f12_code, True, CurrentTime);
    // The server sends a press of a key already down as an auto-repeat, as the keyboard's own
    // repeat would.
    for (int n = 0; n < 5; ++n) XTestFakeKeyEvent(d, f12_code, True, CurrentTime);
    XTestFakeKeyEvent(d, f12_code, False, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(observer.wait_for(XI_RawKeyRelease, f12_code));
    ASSERT_TRUE(listener->wait_for_reports(1));
    expect_no_further_report(1);
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    ASSERT_TRUE(listener->wait_for_reports(2)) << "the press after the release toggles again";
    expect_no_further_report(2);
}

TEST_F(KeyListenerTest, other_keys_are_not_reported) {
    // The F12 at the end marks where the others have been handled: events are handled in order.
    ASSERT_EQ(run_program({"xdotool", "key", "a", "shift+b", "Escape", "F11", "ctrl+F1", "space", "F12"}), 0);
    ASSERT_TRUE(listener->wait_for_reports(1));
    EXPECT_EQ(listener->reports(), std::vector<Key>{f12});
}

TEST_F(KeyListenerTest, every_f12_in_a_flood_of_other_keys_is_reported_once) {
    // A flood is read in batches: none of the F12 presses inside it may be lost or reported twice.
    ::Display* d = display->get();
    const KeyCode a = XKeysymToKeycode(d, XK_a);
    const KeyCode f12_code = XKeysymToKeycode(d, XK_F12);
    for (int burst = 0; burst < 3; ++burst) {
        for (int n = 0; n < 3000; ++n) {
            const KeyCode code = n == 1500 ? f12_code : a;
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            if (n % 100 == 0) XFlush(d);
        }
        XSync(d, False);
    }
    ASSERT_TRUE(listener->wait_for_reports(3));
    expect_no_further_report(3);
}

// A key code no key symbol is bound to, or 0.
KeyCode unbound_key_code(::Display* d) {
    int min = 0, max = 0, per_code = 0;
    XDisplayKeycodes(d, &min, &max);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per_code);
    KeyCode found = 0;
    for (int code = max; code >= min && !found; --code) {
        const KeySym* syms = map + (code - min) * per_code;
        if (std::all_of(syms, syms + per_code, [](KeySym s) { return s == NoSymbol; }))
            found = static_cast<KeyCode>(code);
    }
    XFree(map);
    return found;
}

// Binds each key code to one key symbol for as long as it lives, as xmodmap or a layout switch
// would, and restores the codes' old symbols when it goes.
class RemappedKeys {
public:
    RemappedKeys(::Display* d, std::vector<std::pair<KeyCode, KeySym>> bindings) : display_(d) {
        for (const auto& [code, sym] : bindings) {
            int per_code = 0;
            KeySym* old = XGetKeyboardMapping(d, code, 1, &per_code);
            saved_.push_back({code, std::vector<KeySym>(old, old + per_code)});
            XFree(old);
            KeySym bound = sym;
            XChangeKeyboardMapping(d, code, 1, &bound, 1);
        }
        XSync(d, False);
    }
    ~RemappedKeys() {
        for (auto& [code, syms] : saved_)
            XChangeKeyboardMapping(display_, code, static_cast<int>(syms.size()), syms.data(), 1);
        XSync(display_, False);
    }
    RemappedKeys(const RemappedKeys&) = delete;
    RemappedKeys& operator=(const RemappedKeys&) = delete;

private:
    ::Display* display_;
    std::vector<std::pair<KeyCode, std::vector<KeySym>>> saved_;
};

void tap_code(::Display* d, KeyCode code) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

TEST_F(KeyListenerTest, f12_is_followed_to_another_key_when_the_keyboard_map_changes) {
    ::Display* d = display->get();
    const KeyCode old_f12 = XKeysymToKeycode(d, XK_F12);
    const KeyCode new_f12 = unbound_key_code(d);
    ASSERT_NE(new_f12, 0) << "the server's keyboard map has no free key code";
    {
        RemappedKeys moved(d, {{old_f12, XK_F11}, {new_f12, XK_F12}});
        // Two presses of F12's new key and one of its old: a listener that kept the old map
        // reports one, one that follows reports two. The map stays until they are reported.
        tap_code(d, new_f12);
        tap_code(d, old_f12);
        tap_code(d, new_f12);
        ASSERT_TRUE(listener->wait_for_reports(2)) << "F12 on its new key was not reported";
    }
    expect_no_further_report(2);
}

TEST_F(KeyListenerTest, the_backends_own_f12_is_not_reported_but_a_following_one_is) {
    auto session = std::make_shared<Session>();
    X11Keyboard keyboard(session, own_f12);
    RawObserver observer;
    const KeyCode f12_code = XKeysymToKeycode(display->get(), XK_F12);

    keyboard.press(f12);
    keyboard.release(f12);
    ASSERT_TRUE(observer.wait_for(XI_RawKeyRelease, f12_code)) << "the backend's F12 never reached the server";
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    ASSERT_TRUE(listener->wait_for_reports(1));
    expect_no_further_report(1);
}

TEST_F(KeyListenerTest, a_focused_window_still_receives_f12) {
    FocusedWindow window;
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    const auto typed = window.next_key_press();
    ASSERT_TRUE(typed) << "the window did not receive F12";
    EXPECT_EQ(typed->keysym, static_cast<KeySym>(XK_F12));
    EXPECT_TRUE(listener->wait_for_reports(1));
}

TEST_F(KeyListenerTest, f12_is_reported_while_another_client_grabs_the_keyboard) {
    // An open menu in any application grabs the keyboard.
    Connection grabber;
    ASSERT_EQ(XGrabKeyboard(grabber.get(), DefaultRootWindow(grabber.get()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(grabber.get(), False);
    ASSERT_EQ(run_program({"xdotool", "key", "F12"}), 0);
    EXPECT_TRUE(listener->wait_for_reports(1));
    XUngrabKeyboard(grabber.get(), CurrentTime);
    XSync(grabber.get(), False);
}

TEST_F(KeyListenerTest, stop_makes_run_return_promptly) {
    EXPECT_TRUE(listener->stop());
    EXPECT_TRUE(listener->failures().empty()) << "a stop is no failure";
}

// What wait_until_listening, and so every test above, relies on: the moment the listener says it
// listens, the server already sends it the presses it handles.
TEST(KeyListener, a_press_made_the_moment_it_says_it_listens_is_reported) {
    MIVORA_REQUIRE_DISPLAY();
    Connection display;
    X11KeyListener listener(std::make_shared<SyntheticPresses>());
    std::mutex mutex;
    std::condition_variable reported;
    std::vector<Key> presses;
    auto finished = std::async(std::launch::async, [&] {
        listener.run({
            .on_press =
                [&](Key key) {
                    {
                        std::lock_guard lock(mutex);
                        presses.push_back(key);
                    }
                    reported.notify_all();
                },
            .on_listening = [&] { display.tap(XK_F12); },
        });
    });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(reported.wait_for(lock, patience, [&] { return !presses.empty(); }))
            << "the press made as the listener said it listens was lost";
    }
    listener.stop();
    ASSERT_EQ(finished.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(presses, std::vector<Key>{f12});
}

TEST(KeyListener, stop_before_run_makes_run_return_at_once) {
    X11KeyListener listener(std::make_shared<SyntheticPresses>());
    listener.stop();
    std::vector<std::string> failures;
    auto finished = std::async(std::launch::async, [&] {
        listener.run(
            {.on_press = [](Key) {}, .on_failure = [&](const std::string& reason) { failures.push_back(reason); }});
    });
    ASSERT_EQ(finished.wait_for(patience), std::future_status::ready);
    EXPECT_TRUE(failures.empty()) << "a stop is no failure";
}

TEST(KeyListener, run_says_why_when_the_display_cannot_be_opened) {
    X11KeyListener listener(std::make_shared<SyntheticPresses>(), ":4095");
    std::vector<std::string> failures;
    bool listening = false;
    auto finished = std::async(std::launch::async, [&] {
        listener.run({
            .on_press = [](Key) {},
            .on_failure = [&](const std::string& reason) { failures.push_back(reason); },
            .on_listening = [&] { listening = true; },
        });
    });
    ASSERT_EQ(finished.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(failures, (std::vector<std::string>{"Cannot open the X display \":4095\""}));
    EXPECT_FALSE(listening) << "a listener that cannot be installed said it listens";
}

// An Xvfb of the test's own with two screens, on a display number it picks itself (-displayfd),
// so that it never races another server for one.
class TwoScreenServer {
public:
    TwoScreenServer() {
        int number_pipe[2];
        if (pipe(number_pipe) != 0) return;
        // -noreset: a server that resets when its last client leaves refuses connections meanwhile.
        std::vector<std::string> argv{"Xvfb",    "-displayfd", "3",          "-screen",   "0",   "640x480x24",
                                      "-screen", "1",          "640x480x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, number_pipe[1], 3);
        posix_spawn_file_actions_addclose(&actions, number_pipe[0]);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(number_pipe[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(number_pipe[0]);
            return;
        }
        // The server writes its number once it listens; it closes the pipe if it fails to start.
        std::string number;
        pollfd readable{number_pipe[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, static_cast<int>(patience.count())) == 1 && read(number_pipe[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        close(number_pipe[0]);
        if (number.empty()) {
            stop();
            return;
        }
        name_ = ":" + number;
    }
    ~TwoScreenServer() { stop(); }
    const std::string& name() const { return name_; }

private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    pid_t pid_ = 0;
    std::string name_;
};

TEST(KeyListener, a_press_on_a_display_with_two_screens_is_reported_once) {
    if (!program_available("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/test installs it)";
    TwoScreenServer server;
    ASSERT_FALSE(server.name().empty()) << "could not start an Xvfb with two screens";
    Connection display(server.name());
    ASSERT_EQ(ScreenCount(display.get()), 2);
    auto own_f12 = std::make_shared<SyntheticPresses>(marker_lifetime);
    X11KeyListener x11_listener(own_f12, server.name());
    ListenerRunner listener(x11_listener);
    ASSERT_TRUE(listener.wait_until_listening(display));
    display.tap(XK_F12);
    ASSERT_TRUE(listener.wait_for_reports(1));
    expect_reports_settle_at(listener, *own_f12, display, 1);
}

}  // namespace
}  // namespace mivora::x11::testing
