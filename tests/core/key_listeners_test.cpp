// Several key listeners heard as one: a press from any of them is reported, and one that cannot
// listen leaves the others listening until the whole is stopped.
#include "platform/fake/fake_platform.h"
#include "platform/key_listeners.h"
#include "core/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace mivora {
namespace {

bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + test::patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(KeyListeners, a_listener_that_fails_leaves_the_other_one_heard_until_stopped) {
    for (const std::size_t failing : {0u, 1u}) {
        SCOPED_TRACE("failing listener " + std::to_string(failing));
        std::vector<fake::FakeKeyListener*> fakes;
        std::vector<std::unique_ptr<KeyListener>> owned;
        for (int i = 0; i < 2; ++i) {
            auto listener = std::make_unique<fake::FakeKeyListener>();
            fakes.push_back(listener.get());
            owned.push_back(std::move(listener));
        }
        fakes[failing]->fail_with("no keyboard");
        KeyListeners listeners(std::move(owned));

        std::mutex mutex;
        std::vector<Key> presses;
        std::vector<std::string> failures;
        std::atomic<bool> returned{false};
        std::thread thread([&] {
            listeners.run(
                [&](Key key) {
                    std::lock_guard lock(mutex);
                    presses.push_back(key);
                },
                [&](const std::string& reason) {
                    std::lock_guard lock(mutex);
                    failures.push_back(reason);
                });
            returned = true;
        });
        fake::FakeKeyListener& working = *fakes[1 - failing];
        ASSERT_TRUE(working.wait_until_running(test::patience));
        working.press(Key::named(NamedKey::f12));
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(mutex);
            return presses.size() == 1 && failures.size() == 1;
        }));
        EXPECT_FALSE(returned) << "run() returned before stop()";
        listeners.stop();
        thread.join();
        EXPECT_EQ(failures, std::vector<std::string>{"no keyboard"});
        EXPECT_EQ(presses, std::vector<Key>{Key::named(NamedKey::f12)});
    }
}

}  // namespace
}  // namespace mivora
