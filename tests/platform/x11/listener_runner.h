#pragma once

// GoogleTest before any X11 header, whose macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include "platform/key_listener.h"
#include "platform/x11/synthetic_presses.h"
#include "x11_test_support.h"

#include <X11/keysym.h>

#include <future>

namespace mivora::x11::testing {

// Runs a key listener on its own thread and collects what it reports.
class ListenerRunner {
public:
    explicit ListenerRunner(KeyListener& listener) : listener_(listener) {
        finished_ = std::async(std::launch::async, [this] {
            listener_.run({
                .on_press =
                    [this](Key key) {
                        {
                            std::lock_guard lock(mutex_);
                            reports_.push_back(key);
                        }
                        reported_.notify_all();
                    },
                .on_failure =
                    [this](const std::string& reason) {
                        std::lock_guard lock(mutex_);
                        failures_.push_back(reason);
                    },
                .on_listening =
                    [this] {
                        {
                            std::lock_guard lock(mutex_);
                            listening_ = true;
                        }
                        reported_.notify_all();
                    },
            });
        });
    }

    ~ListenerRunner() { stop(); }

    // Waits until the listener says it listens, then taps F12 on `display` once and waits for its
    // report, proving that a press made from then on is heard, and forgets that report.
    bool wait_until_listening(const Connection& display) {
        {
            std::unique_lock lock(mutex_);
            if (!reported_.wait_for(lock, patience, [&] { return listening_; })) return false;
        }
        display.tap(XK_F12);
        if (!wait_for_reports(1)) return false;
        std::lock_guard lock(mutex_);
        reports_.clear();
        return true;
    }

    bool listening() {
        std::lock_guard lock(mutex_);
        return listening_;
    }

    bool wait_for_reports(std::size_t count, std::chrono::milliseconds timeout = patience) {
        std::unique_lock lock(mutex_);
        return reported_.wait_for(lock, timeout, [&] { return reports_.size() >= count; });
    }

    std::vector<Key> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

    std::vector<std::string> failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

    // Stops the listener; returns whether run() came back within the patience.
    bool stop() {
        listener_.stop();
        return finished_.valid() && finished_.wait_for(patience) == std::future_status::ready;
    }

private:
    KeyListener& listener_;
    std::mutex mutex_;
    std::condition_variable reported_;
    std::vector<Key> reports_;
    std::vector<std::string> failures_;
    bool listening_ = false;
    std::future<void> finished_;
};

// Long enough that a marker press cannot expire before a slow listener reaches it.
constexpr std::chrono::milliseconds marker_lifetime = patience;

// Checks that `count` reports are all there are, by a marker rather than a sleep: an F12 noted as
// one of Mivora's own, which the listener claims instead of reporting. The listener handles its
// events in the order the server sent them, so once the note is claimed, every press before the
// marker has been handled. (A wrongly reported press still queued ahead of the marker would take
// the note, and the marker would be reported in its place, possibly after this check: the check
// is certain for wrong reports made by the time the marker is sent.)
inline void expect_reports_settle_at(ListenerRunner& listener, SyntheticPresses& own_f12, const Connection& display,
                                     std::size_t count) {
    own_f12.note();
    display.tap(XK_F12);
    ASSERT_TRUE(eventually([&] { return own_f12.pending() == 0; })) << "the listener never reached the marker";
    EXPECT_EQ(listener.reports().size(), count);
}

}  // namespace mivora::x11::testing
