// Several key listeners heard as one: a press from any of them is reported, one that cannot listen
// leaves the others listening until the whole is stopped, and the whole listens once every part
// listens or has given up.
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
            listeners.run({
                .on_press =
                    [&](Key key) {
                        std::lock_guard lock(mutex);
                        presses.push_back(key);
                    },
                .on_failure =
                    [&](const std::string& reason) {
                        std::lock_guard lock(mutex);
                        failures.push_back(reason);
                    },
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

// Four parts: one listens at once, one fails, one returns without a word (it was stopped), and one
// listens only when the test says so. Whichever place that last one has, the whole says it listens
// only once that part does, and says it once.
TEST(KeyListeners, say_they_listen_once_every_part_listens_fails_or_returns) {
    for (const std::size_t last : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE("listening last: part " + std::to_string(last));
        std::vector<fake::FakeKeyListener*> fakes;
        std::vector<std::unique_ptr<KeyListener>> owned;
        for (int i = 0; i < 4; ++i) {
            auto listener = std::make_unique<fake::FakeKeyListener>();
            fakes.push_back(listener.get());
            owned.push_back(std::move(listener));
        }
        fake::FakeKeyListener& at_once = *fakes[(last + 1) % 4];
        fakes[(last + 2) % 4]->fail_with("no keyboard");
        fakes[(last + 3) % 4]->stop();
        fakes[last]->defer_listening();
        KeyListeners listeners(std::move(owned));

        std::mutex mutex;
        int presses = 0;
        int failures = 0;
        int listening = 0;
        std::thread thread([&] {
            listeners.run({
                .on_press =
                    [&](Key) {
                        std::lock_guard lock(mutex);
                        ++presses;
                    },
                .on_failure =
                    [&](const std::string&) {
                        std::lock_guard lock(mutex);
                        ++failures;
                    },
                .on_listening =
                    [&] {
                        std::lock_guard lock(mutex);
                        ++listening;
                    },
            });
        });
        // By the time its press is reported, the part that listens at once has said so.
        ASSERT_TRUE(at_once.wait_until_running(test::patience));
        at_once.press(Key::named(NamedKey::f12));
        ASSERT_TRUE(eventually([&] {
            std::lock_guard lock(mutex);
            return presses == 1 && failures == 1;
        }));
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(listening, 0) << "said it listens while a part was not listening yet";
        }
        fakes[last]->listen();
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(mutex);
            return listening > 0;
        })) << "never said it listens";
        listeners.stop();
        thread.join();
        EXPECT_EQ(listening, 1);
    }
}

}  // namespace
}  // namespace mivora
