#include "hook_recorder.h"

#include "platform/windows/key_listener.h"
#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace mivora::win::test {
namespace {

// The listener on its own thread, counting the F12 presses it reports.
class RunningListener {
public:
    explicit RunningListener(std::chrono::milliseconds renew_every = WinKeyListener::default_renewal)
        : listener(renew_every) {
        thread_ = std::thread([this] {
            listener.run({
                .on_press =
                    [this](Key key) {
                        priority = GetThreadPriority(GetCurrentThread());
                        if (key == Key::named(NamedKey::f12))
                            ++f12_presses;
                        else
                            ++other_presses;
                    },
                .on_failure = [this](const std::string&) { ++failures; },
                .on_listening = [this] { listening = true; },
            });
            returned = true;
        });
    }
    ~RunningListener() { stop(); }

    // Stops the listener and waits until run() has returned.
    void stop() {
        listener.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Waits until the listener says its hook is in place, then taps an untagged F12 once and waits
    // until it is reported.
    bool wait_until_listening() {
        if (!eventually([&] { return listening.load(); }, std::chrono::seconds(10))) return false;
        send_untagged_key(VK_F12, false);
        send_untagged_key(VK_F12, true);
        return eventually([&] { return f12_presses > 0; });
    }

    WinKeyListener listener;
    std::atomic<int> f12_presses{0};
    std::atomic<int> other_presses{0};
    std::atomic<int> failures{0};
    std::atomic<int> priority{THREAD_PRIORITY_ERROR_RETURN};  // of the thread that reported last
    std::atomic<bool> listening{false};
    std::atomic<bool> returned{false};

private:
    std::thread thread_;
};

// Low-level hooks are called newest first, each passing the event on to the next: a recorder hooked
// before the listener sees an event only once the listener has handled it. So a marker key seen
// by the recorder shows the listener has handled everything sent before the marker.
void send_marker_and_wait_until_handled(HookRecorder& recorder) {
    recorder.clear();
    send_untagged_key(VK_F9, false);
    send_untagged_key(VK_F9, true);
    const bool seen = eventually([&] {
        const auto keys = recorder.wait_for_keys(0, std::chrono::milliseconds(0));
        return std::any_of(keys.begin(), keys.end(), [](const HookedKey& k) { return k.vk == VK_F9 && k.up(); });
    });
    ASSERT_TRUE(seen) << "the marker never came through";
}

TEST(KeyListener, reports_an_untagged_f12_and_ignores_mivoras_own) {
    HookRecorder recorder;  // hooked before the listener, so it sees each event after it
    ASSERT_TRUE(recorder.keyboard_hooked());
    RunningListener running;
    ASSERT_TRUE(running.wait_until_listening());
    const int before = running.f12_presses;

    WinKeyboard keyboard;
    keyboard.press(Key::named(NamedKey::f12));
    keyboard.release(Key::named(NamedKey::f12));
    // Hook calls arrive in order: once the untagged press is reported, Mivora's own was seen before it.
    send_untagged_key(VK_F12, false);
    send_untagged_key(VK_F12, true);
    ASSERT_TRUE(eventually([&] { return running.f12_presses > before; }));
    send_marker_and_wait_until_handled(recorder);
    EXPECT_EQ(running.f12_presses, before + 1);
}

TEST(KeyListener, reports_a_held_f12_once_and_no_other_key) {
    HookRecorder recorder;
    ASSERT_TRUE(recorder.keyboard_hooked());
    RunningListener running;
    ASSERT_TRUE(running.wait_until_listening());
    const int before = running.f12_presses;

    for (int i = 0; i < 4; ++i) send_untagged_key(VK_F12, false);  // auto-repeat
    send_untagged_key(VK_F12, true);
    send_untagged_key(VK_F11, false);
    send_untagged_key(VK_F11, true);
    send_untagged_key(VK_F12, false);
    send_untagged_key(VK_F12, true);
    ASSERT_TRUE(eventually([&] { return running.f12_presses >= before + 2; }));
    send_marker_and_wait_until_handled(recorder);
    EXPECT_EQ(running.f12_presses, before + 2);
    EXPECT_EQ(running.other_presses, 0);
}

TEST(KeyListener, the_hook_thread_runs_at_time_critical_priority) {
    RunningListener running;
    ASSERT_TRUE(running.wait_until_listening());
    EXPECT_EQ(running.priority, THREAD_PRIORITY_TIME_CRITICAL);
}

// The renewal swaps hooks under a stream of presses: none may fall between the old hook and the new
// one, and none may be reported by both.
TEST(KeyListener, renewing_the_hook_loses_no_press_and_reports_none_twice) {
    RunningListener running(std::chrono::milliseconds(15));
    ASSERT_TRUE(running.wait_until_listening());
    ASSERT_TRUE(eventually([&] { return running.listener.renewals() >= 3; })) << "the hook is never renewed";
    const int before = running.f12_presses;
    const int renewals_before = running.listener.renewals();

    constexpr int taps = 40;
    for (int i = 0; i < taps; ++i) {
        send_untagged_key(VK_F12, false);
        send_untagged_key(VK_F12, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // Once run() has returned, every hook call has finished: a press reported twice has been counted.
    running.stop();
    EXPECT_EQ(running.f12_presses, before + taps);
    EXPECT_GT(running.listener.renewals(), renewals_before) << "no renewal happened during the presses";
    EXPECT_EQ(running.failures, 0);
}

TEST(KeyListener, a_second_run_at_the_same_time_says_why_it_cannot_listen) {
    RunningListener running;
    ASSERT_TRUE(running.wait_until_listening());
    std::string reason;
    auto second = std::async(std::launch::async, [&] {
        running.listener.run({
            .on_press = [](Key) {},
            .on_failure = [&](const std::string& why) { reason = why; },
        });
    });
    ASSERT_EQ(second.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reason, "F12 is already being watched by another thread");
    EXPECT_EQ(running.failures, 0);
}

TEST(KeyListener, stop_ends_a_running_listener) {
    auto running = std::make_unique<RunningListener>();
    ASSERT_TRUE(running->wait_until_listening());
    running->listener.stop();
    EXPECT_TRUE(eventually([&] { return running->returned.load(); }));
}

TEST(KeyListener, stop_before_run_makes_run_return_at_once) {
    WinKeyListener listener;
    listener.stop();
    int failures = 0;
    auto done = std::async(std::launch::async, [&] {
        listener.run({.on_press = [](Key) {}, .on_failure = [&](const std::string&) { ++failures; }});
    });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        listener.stop();
    }
    done.wait();
    EXPECT_EQ(failures, 0) << "a stop is no failure";
}

}  // namespace
}  // namespace mivora::win::test
