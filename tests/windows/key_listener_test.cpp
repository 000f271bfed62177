#include "hook_recorder.h"

#include "platform/windows/win_key_listener.h"
#include "platform/windows/win_keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace mivora::win::test {
namespace {

// The listener on its own thread, counting the F12 presses it reports.
class RunningListener {
public:
    RunningListener() {
        thread_ = std::thread([this] {
            listener.run([this](Key key) {
                if (key == Key::named(NamedKey::f12))
                    ++f12_presses;
                else
                    ++other_presses;
            });
            returned = true;
        });
    }
    ~RunningListener() {
        listener.stop();
        thread_.join();
    }

    // The hook is installed on the listener's thread some time after run() starts: tap an untagged
    // F12 until the listener reports it.
    bool wait_until_listening() {
        return eventually(
            [&] {
                send_untagged_key(VK_F12, false);
                send_untagged_key(VK_F12, true);
                return f12_presses > 0;
            },
            std::chrono::seconds(10));
    }

    WinKeyListener listener;
    std::atomic<int> f12_presses{0};
    std::atomic<int> other_presses{0};
    std::atomic<bool> returned{false};

private:
    std::thread thread_;
};

TEST(KeyListener, reports_an_untagged_f12_and_ignores_mivoras_own) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(running.f12_presses, before + 1);
}

TEST(KeyListener, reports_a_held_f12_once_and_no_other_key) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(running.f12_presses, before + 2);
    EXPECT_EQ(running.other_presses, 0);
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
    auto done = std::async(std::launch::async, [&] { listener.run([](Key) {}); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        listener.stop();
    }
}

}  // namespace
}  // namespace mivora::win::test
