// The Wayland backend against the real xdg-desktop-portal, with a fake desktop behind it
// (fake_desktop.h): the conversation, each answer the desktop can give, and what a played sequence
// sends.
#include "app/auto_clicker_app.h"
#include "fake_desktop.h"
#include "platform/fake/fake_platform.h"
#include "platform/wayland/input.h"
#include "platform/wayland/remote_desktop.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace mivora::wayland::testing {
namespace {

using namespace std::chrono_literals;
using State = DesktopConsent::State;

// Whether `condition` holds before `timeout` passes, looking every few milliseconds.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The layout the tests type on: 'a' and 'A' on evdev's KEY_A (30), space on KEY_SPACE (57); the
// euro sign has no key.
KeyRoute test_layout(Key key) {
    if (key == Key::named(NamedKey::space)) return {57, false, 0x20};
    if (key == Key::character(U'a')) return {30, false, 0x61};
    if (key == Key::character(U'A')) return {30, true, 0x41};
    if (key == Key::character(U'\u20ac')) return {std::nullopt, false, 0x20ac};
    return {};
}

#define MIVORA_REQUIRE_FAKE_DESKTOP()                                               \
    do {                                                                            \
        if (const auto missing = FakeDesktop::missing_parts()) GTEST_SKIP() << *missing; \
    } while (0)

// The application over the fake platform, with the portal's keyboard and mouse in front of the fake
// ones (which stand for XWayland) and the portal as the desktop's consent.
class PortalApp {
public:
    PortalApp() {
        auto bus = std::make_unique<PortalBus>();
        const PortalOffer offer = probe_remote_desktop(bus.get());
        if (!offer.missing.empty()) throw std::runtime_error("no RemoteDesktop: " + offer.missing);
        portal = std::make_shared<RemoteDesktop>(std::move(bus), offer.version, problems);
        auto& p = fake.platform;
        p.keyboard = std::make_unique<PortalKeyboard>(std::move(p.keyboard), portal, test_layout);
        p.mouse = std::make_unique<PortalMouse>(std::move(p.mouse), portal);
        p.consent = portal;
        app = std::make_unique<AutoClickerApp>(p, poster, problems);
        app->attach(view);
        app->settings().mouse_enabled.set(false);
        app->settings().repeat.set(false);
    }
    ~PortalApp() {
        app->on_close();
        app.reset();
    }

    void add_key(const std::string& name, const std::string& hold) {
        view.key_name = name;
        view.key_hold = hold;
        app->add_key();
    }
    void add_click(const std::string& hold) {
        view.click = MouseButton::left;
        view.click_hold = hold;
        app->add_click();
    }
    // Runs posted calls, as the UI thread would, until `done` holds.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
        return eventually(
            [&] {
                poster.run_pending();
                return done();
            },
            timeout);
    }
    bool status_line_has(const std::string& part) {
        return pump_until([&] { return problems.status_text().find(part) != std::string::npos; });
    }

    fake::FakePlatform fake;
    std::ostringstream out;
    ProblemLog problems{out, out};
    fake::QueuedPoster poster;
    test::FakeView view;
    std::shared_ptr<RemoteDesktop> portal;
    std::unique_ptr<AutoClickerApp> app;
};

TEST(PortalOffer, says_which_part_of_the_desktop_is_missing) {
    MIVORA_REQUIRE_FAKE_DESKTOP();
    const struct {
        FakeDesktop::Portal portal;
        std::string missing;
    } cases[] = {
        {FakeDesktop::Portal::none, "no portal"},
        {FakeDesktop::Portal::without_remote_desktop, "the portal has no RemoteDesktop"},
        {FakeDesktop::Portal::with_remote_desktop, ""},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop(c.portal, "grant");
        PortalBus bus;
        const PortalOffer offer = probe_remote_desktop(&bus);
        EXPECT_EQ(offer.missing, c.missing);
        // xdg-desktop-portal 1.16 speaks version 1 of the interface.
        if (c.missing.empty()) {
            EXPECT_EQ(offer.version, 1u);
        }
    }
}

TEST(PortalOffer, no_session_bus_is_no_portal) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mivora-test-bus", 1);
    std::unique_ptr<PortalBus> bus;
    try {
        bus = std::make_unique<PortalBus>();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(probe_remote_desktop(bus.get()).missing, "no portal");
    if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1); else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Every answer the desktop can give to Start, and where input goes after it.
TEST(PortalAnswer, each_answer_gives_its_state_and_input_goes_where_it_should) {
    MIVORA_REQUIRE_FAKE_DESKTOP();
    const struct {
        std::string answer;
        std::string status;    // part of the status line after the answer
        bool through_portal;   // else through the fallback (XWayland)
        bool failed;           // reported as a failure of the portal
    } cases[] = {
        {"grant", "reach every window through the desktop's remote desktop portal", true, false},
        {"refuse", "was refused", false, false},
        {"cancel", "the desktop portal failed (Start answered 2)", false, true},
        {"error", "the desktop portal failed (Start answered 2)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeDesktop desktop(FakeDesktop::Portal::with_remote_desktop, c.answer);
        PortalApp p;
        p.app->ask_desktop_permission();
        ASSERT_TRUE(p.status_line_has(c.status)) << p.problems.status_text();
        // Said once on standard error (the stream of the problem log here).
        std::size_t failures = 0;
        for (std::size_t at = p.out.str().find("portal failed"); at != std::string::npos;
             at = p.out.str().find("portal failed", at + 1))
            ++failures;
        EXPECT_EQ(failures, c.failed ? 1u : 0u) << p.out.str();
        if (!c.through_portal) {
            // The status line says how to ask again.
            EXPECT_NE(p.problems.status_text().find("To ask again: Desktop"), std::string::npos);
        }

        const auto calls = desktop.calls();
        const auto method_at = [&](std::size_t i) { return i < calls.size() ? calls[i].method : ""; };
        EXPECT_EQ(method_at(0), "CreateSession");
        EXPECT_EQ(method_at(1), "SelectDevices");
        ASSERT_GE(calls.size(), 2u);
        // Keyboard and pointer, and no persist_mode: version 1 has none.
        EXPECT_EQ(calls[1].args, (std::vector<std::string>{calls[0].args[0], "types=3"}));
        EXPECT_EQ(method_at(2), "Start");
        // A session that was not granted is closed.
        EXPECT_EQ(method_at(3), c.through_portal ? "" : "Session.Close");

        p.add_key("a", "0.05");
        p.app->enable();
        ASSERT_TRUE(p.pump_until([&] { return !p.app->enabled(); }));
        if (c.through_portal) {
            const auto calls_then = desktop.wait_for_calls([](const auto& all) {
                return std::count_if(all.begin(), all.end(),
                                     [](const auto& call) { return call.method == "NotifyKeyboardKeycode"; }) >= 2;
            });
            EXPECT_EQ(calls_then.back().method, "NotifyKeyboardKeycode");
            EXPECT_TRUE(p.fake.log.events().empty());
        } else {
            // The run has ended: what it sent, it sent through XWayland alone.
            EXPECT_TRUE(desktop.notify_calls().empty());
            EXPECT_EQ(p.fake.log.count(fake::InputEvent::Type::press), 1u);
            EXPECT_EQ(p.fake.log.count(fake::InputEvent::Type::release), 1u);
        }
    }
}

TEST(PortalAnswer, a_played_sequence_sends_its_codes_in_order_with_their_holds) {
    MIVORA_REQUIRE_FAKE_DESKTOP();
    FakeDesktop desktop(FakeDesktop::Portal::with_remote_desktop, "grant");
    PortalApp p;
    p.app->ask_desktop_permission();
    ASSERT_TRUE(p.status_line_has("remote desktop portal")) << p.problems.status_text();

    p.add_key("a", "0.3");
    p.add_key("A", "0");
    p.add_key("\u20ac", "0");
    p.add_click("0.2");
    p.app->enable();
    ASSERT_TRUE(p.pump_until([&] { return !p.app->enabled(); }));
    const auto calls = desktop.wait_for_calls([](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& c) { return c.method.rfind("Notify", 0) == 0; }) >= 10;
    });
    std::vector<std::vector<std::string>> sent;
    std::vector<double> at;
    for (const auto& c : calls) {
        if (c.method.rfind("Notify", 0) != 0) continue;
        auto row = c.args;
        row.insert(row.begin(), c.method);
        sent.push_back(row);
        at.push_back(c.at);
    }
    const std::vector<std::vector<std::string>> expected = {
        {"NotifyKeyboardKeycode", "30", "1"}, {"NotifyKeyboardKeycode", "30", "0"},
        // Shift around the key of a character on the Shift level.
        {"NotifyKeyboardKeycode", "42", "1"}, {"NotifyKeyboardKeycode", "30", "1"},
        {"NotifyKeyboardKeycode", "30", "0"}, {"NotifyKeyboardKeycode", "42", "0"},
        // A character with no key on the layout goes as its keysym.
        {"NotifyKeyboardKeysym", "8364", "1"}, {"NotifyKeyboardKeysym", "8364", "0"},
        {"NotifyPointerButton", "272", "1"},   {"NotifyPointerButton", "272", "0"},
    };
    ASSERT_EQ(sent, expected);
    // The holds as the desktop saw them: generous bounds, only to tell a hold from none.
    EXPECT_GT(at[1] - at[0], 0.25);
    EXPECT_LT(at[1] - at[0], 3.0);
    EXPECT_GT(at[9] - at[8], 0.15);
    EXPECT_LT(at[9] - at[8], 3.0);
    EXPECT_TRUE(p.fake.log.events().empty()) << "nothing went through XWayland";

    // Relative motion from the position XWayland last saw, followed from there.
    p.fake.mouse->set_position({100, 100});
    Mouse& mouse = *p.fake.platform.mouse;
    mouse.move_to({110, 95});
    mouse.move_to({110, 95});
    EXPECT_EQ(mouse.position(), (Point{110, 95}));
    mouse.move_to({100, 100});
    const auto moved = desktop.wait_for_calls([](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& c) { return c.method == "NotifyPointerMotion"; }) >= 2;
    });
    std::vector<std::vector<std::string>> motions;
    for (const auto& c : moved) {
        if (c.method == "NotifyPointerMotion") motions.push_back(c.args);
    }
    EXPECT_EQ(motions, (std::vector<std::vector<std::string>>{{"10", "-5"}, {"-10", "5"}}));
}

TEST(PortalAnswer, a_session_the_user_ends_stops_the_run_and_input_goes_back_to_xwayland) {
    MIVORA_REQUIRE_FAKE_DESKTOP();
    FakeDesktop desktop(FakeDesktop::Portal::with_remote_desktop, "grant");
    PortalApp p;
    p.app->ask_desktop_permission();
    ASSERT_TRUE(p.status_line_has("remote desktop portal")) << p.problems.status_text();

    p.app->settings().repeat.set(true);
    p.add_key("space", "60");
    p.app->enable();
    desktop.wait_for_calls([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& c) { return c.method == "NotifyKeyboardKeycode"; });
    });
    ASSERT_TRUE(desktop.close_session());
    // The run stops long before its hold would end.
    ASSERT_TRUE(p.pump_until([&] { return !p.app->enabled(); }));
    ASSERT_TRUE(p.status_line_has("ended Mivora's remote desktop session"));
    EXPECT_NE(p.problems.status_text().find("To ask again"), std::string::npos);
    ASSERT_TRUE(p.pump_until([&] { return p.app->running_workers() == 0; }));

    // The press went to the portal alone; its release is not sent anywhere, for the desktop let go
    // of the session's keys with it: nothing reached XWayland.
    const auto calls = desktop.calls();
    std::vector<std::string> sent;
    for (const auto& c : calls) {
        if (c.method.rfind("Notify", 0) == 0) sent.push_back(c.method + " " + c.args[0] + " " + c.args[1]);
    }
    EXPECT_EQ(sent, std::vector<std::string>{"NotifyKeyboardKeycode 57 1"});
    EXPECT_TRUE(p.fake.log.events().empty());

    // The next run goes through XWayland.
    p.app->settings().repeat.set(false);
    p.app->clear_sequence();
    p.add_key("a", "0");
    p.app->enable();
    ASSERT_TRUE(p.pump_until([&] { return !p.app->enabled() && p.app->running_workers() == 0; }));
    EXPECT_EQ(p.fake.log.count(fake::InputEvent::Type::press), 1u);

    // Asking again opens a new session.
    p.app->ask_desktop_permission();
    ASSERT_TRUE(p.status_line_has("remote desktop portal"));
    const auto again = desktop.calls();
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const auto& c) { return c.method == "Start"; }), 2);
}

// What the guardian does once Mivora is gone: its own copy of Mivora's bus connection's socket,
// handed over when the session was granted, carries releases written whole onto it, and the portal
// takes them as Mivora's, for Mivora's session.
TEST(PortalGuardian, releases_written_on_the_handed_over_connection_reach_the_session) {
    MIVORA_REQUIRE_FAKE_DESKTOP();
    FakeDesktop desktop(FakeDesktop::Portal::with_remote_desktop, "grant");
    PortalApp p;
    std::mutex mutex;
    int socket = -1;
    std::string handle;
    p.portal->on_session([&](int bus_socket, const std::string& session_handle) {
        std::lock_guard lock(mutex);
        socket = ::dup(bus_socket);
        handle = session_handle;
    });
    p.app->ask_desktop_permission();
    ASSERT_TRUE(p.status_line_has("remote desktop portal")) << p.problems.status_text();
    std::lock_guard lock(mutex);
    ASSERT_GE(socket, 0) << "no socket handed over";
    ASSERT_FALSE(handle.empty());

    std::string messages;
    std::uint32_t serial = 1u << 30;
    for (const auto& [what, code] :
         {std::pair{PortalRelease::key_code, 30u}, {PortalRelease::key_symbol, 0x20acu}, {PortalRelease::button, 272u}})
        messages += portal_release_message(handle, what, code, ++serial);
    ASSERT_EQ(::send(socket, messages.data(), messages.size(), MSG_NOSIGNAL), static_cast<ssize_t>(messages.size()));
    ::close(socket);

    const auto calls = desktop.wait_for_calls([](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& c) { return c.method.rfind("Notify", 0) == 0; }) >=
               3;
    });
    std::vector<std::string> sent;
    for (const auto& c : calls) {
        if (c.method.rfind("Notify", 0) == 0) sent.push_back(c.method + " " + c.args[0] + " " + c.args[1]);
    }
    // Written together, they may be passed on in any order (the guardian waits for each answer).
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"NotifyKeyboardKeycode 30 0", "NotifyKeyboardKeysym 8364 0",
                                              "NotifyPointerButton 272 0"}));
}

// The guardian keeps Mivora's connection open until the portal has answered its releases, reading
// the answers from among whatever else was on its way to Mivora.
std::string wire(GDBusMessage* message) {
    g_dbus_message_set_serial(message, 7);
    gsize size = 0;
    guchar* blob = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    std::string bytes(reinterpret_cast<const char*>(blob), size);
    g_free(blob);
    g_object_unref(message);
    return bytes;
}

std::string answer_to(std::uint32_t serial, bool error) {
    GDBusMessage* call = g_dbus_message_new_method_call(
        portal_name, portal_path, "org.freedesktop.portal.RemoteDesktop", "NotifyKeyboardKeycode");
    g_dbus_message_set_serial(call, serial);
    GDBusMessage* answer =
        error ? g_dbus_message_new_method_error_literal(call, "org.freedesktop.DBus.Error.Failed", "no")
              : g_dbus_message_new_method_reply(call);
    g_object_unref(call);
    return wire(answer);
}

TEST(PortalGuardian, waits_for_the_answers_to_its_releases_among_other_messages) {
    const std::string signal =
        wire(g_dbus_message_new_signal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Session", "Closed"));
    struct Case {
        const char* what;
        std::vector<std::string> writes;  // what the bus sends, write by write
        bool answered;
    };
    const std::string both = answer_to(40, false) + answer_to(41, false);
    const std::vector<Case> cases = {
        {"both answered, after a signal, split across writes", {signal + both.substr(0, 20), both.substr(20)}, true},
        {"an error is an answer too", {answer_to(40, true), answer_to(41, false)}, true},
        {"an answer to another call does not count", {answer_to(40, false), answer_to(39, false)}, false},
        {"bytes that start no message", {std::string(32, 'x')}, false},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        for (const std::string& w : c.writes)
            ASSERT_EQ(::write(ends[1], w.data(), w.size()), static_cast<ssize_t>(w.size()));
        EXPECT_EQ(wait_for_answers(ends[0], 40, 41, 300ms), c.answered) << c.what;
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

}  // namespace
}  // namespace mivora::wayland::testing
