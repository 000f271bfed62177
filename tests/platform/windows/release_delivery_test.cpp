#include "platform/windows/release_delivery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mivora::win::test {
namespace {

using namespace std::chrono_literals;

// A route on a clock of its own: each pause moves it on. What the foreground is, whether it drops
// input and whether Windows takes a send are given as functions of the time since the start.
class ScriptedRoute final : public ReleaseRoute {
public:
    std::function<HWND(std::chrono::milliseconds)> window_at = [](auto) { return reinterpret_cast<HWND>(1); };
    std::function<bool(HWND)> dropping = [](HWND) { return false; };
    std::function<bool(std::chrono::milliseconds)> takes_send_at = [](auto) { return true; };

    // When each send went out.
    std::vector<std::chrono::milliseconds> sends;

    HWND foreground() override { return window_at(elapsed()); }
    bool drops_input(HWND window) override { return dropping(window); }
    bool send(const std::vector<INPUT>& events) override {
        EXPECT_EQ(events.size(), 2u);
        sends.push_back(elapsed());
        return takes_send_at(elapsed());
    }
    Clock::time_point now() override { return start_ + elapsed_; }
    void pause(std::chrono::milliseconds time) override { elapsed_ += time; }

    std::chrono::milliseconds elapsed() const { return elapsed_; }

private:
    const Clock::time_point start_ = Clock::now();
    std::chrono::milliseconds elapsed_{0};
};

std::vector<INPUT> two_releases() {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = 'A';
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    INPUT button{};
    button.type = INPUT_MOUSE;
    button.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return {key, button};
}

HWND window(int n) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(n));
}

const DeliveryTimes times{/*give_up_after=*/3000ms, /*look_every=*/100ms, /*resend_every=*/1000ms};

TEST(ReleaseDelivery, sends_as_soon_as_the_foreground_takes_input_and_gives_up_after_the_bound) {
    const HWND plain = window(1), elevated = window(2), other_elevated = window(3);
    struct Case {
        const char* name;
        std::function<HWND(std::chrono::milliseconds)> window_at;
        std::function<bool(std::chrono::milliseconds)> takes_send_at;
        Delivery result;
        std::vector<std::chrono::milliseconds> sends;
    };
    const auto always = [](auto) { return true; };
    const Case cases[] = {
        {"sent fine", [&](auto) { return plain; }, always, Delivery::sent, {0ms}},
        // An elevated window has the foreground, then another one, then a window that takes input:
        // nothing goes to the elevated ones, and the releases go the moment the foreground changes.
        {"dropped then allowed",
         [&](std::chrono::milliseconds t) { return t < 500ms    ? elevated
                                                   : t < 1200ms ? other_elevated
                                                                : plain; },
         always,
         Delivery::sent,
         {1200ms}},
        // The secure desktop refuses input without a foreground window: tried again every second.
        {"refused then taken",
         [&](auto) { return HWND{}; },
         [](auto t) { return t >= 1500ms; },
         Delivery::sent,
         {0ms, 1000ms, 2000ms}},
        {"never allowed", [&](auto) { return elevated; }, always, Delivery::gave_up, {}},
        {"never taken",
         [&](auto) { return plain; },
         [](auto) { return false; },
         Delivery::gave_up,
         {0ms, 1000ms, 2000ms, 3000ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRoute route;
        route.window_at = c.window_at;
        route.dropping = [&](HWND w) { return w == elevated || w == other_elevated; };
        route.takes_send_at = c.takes_send_at;
        EXPECT_EQ(deliver_releases(two_releases(), route, times), c.result);
        EXPECT_EQ(route.sends, c.sends);
        if (c.result == Delivery::gave_up) {
            EXPECT_GE(route.elapsed(), times.give_up_after);
            EXPECT_LE(route.elapsed(), times.give_up_after + times.look_every) << "it kept trying past the bound";
        }
    }
}

TEST(ReleaseDelivery, nothing_to_release_is_done_at_once) {
    ScriptedRoute route;
    route.dropping = [](HWND) { return true; };
    EXPECT_EQ(deliver_releases({}, route, times), Delivery::sent);
    EXPECT_EQ(route.elapsed(), 0ms);
}

// The real route: a window of this process runs at this process's own level, so input to it is
// not dropped; nor is input when there is no foreground window to tell by.
TEST(SystemRoute, a_window_of_this_process_takes_input) {
    SystemRoute route;
    const HWND own = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(route.drops_input(own));
    EXPECT_FALSE(route.drops_input(nullptr));
    DestroyWindow(own);
}

}  // namespace
}  // namespace mivora::win::test
