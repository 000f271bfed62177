#pragma once

#include "app/auto_clicker_app.h"
#include "platform/fake/fake_platform.h"
#include "frontend/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace mivora::test {

using namespace std::chrono_literals;

// Generous bound for anything that should happen "at once": tests must pass on a slow machine.
inline constexpr auto patience = 5s;

struct Dialog {
    std::string title;
    std::string message;
    friend bool operator==(const Dialog&, const Dialog&) = default;
};

// A window stand-in: inputs the test sets, rows and selection the commands write, dialogs and looks
// recorded. It also checks that no dialog is ever shown while `watched_lock` is held.
class FakeView final : public MainView {
public:
    std::string key_name = "space";
    std::string key_hold = "0.1";
    MouseButton click = MouseButton::left;
    std::string click_hold = "0.05";
    std::vector<std::string> rows;
    std::optional<std::size_t> selection;
    std::vector<Dialog> errors;
    std::vector<Dialog> warnings;
    std::vector<std::string> looks;     // run states shown, as "RUNNING" or "STOPPED"
    std::vector<std::string> problems;  // status lines shown
    std::mutex* watched_lock = nullptr;
    int dialogs_under_lock = 0;

    std::string key_name_text() override { return key_name; }
    std::string key_hold_text() override { return key_hold; }
    MouseButton click_button() override { return click; }
    std::string click_hold_text() override { return click_hold; }
    void clear_rows() override {
        rows.clear();
        selection.reset();
    }
    void append_row(const std::string& text) override { rows.push_back(text); }
    std::optional<std::size_t> selected_row() override { return selection; }
    void select_row(std::size_t index) override { selection = index; }
    void show_error(const std::string& title, const std::string& message) override {
        check_lock_free();
        errors.push_back({title, message});
    }
    void show_run_state(RunState state) override {
        looks.emplace_back(state == RunState::running ? "RUNNING" : "STOPPED");
    }
    void show_warning(const std::string& title, const std::string& message) override {
        check_lock_free();
        warnings.push_back({title, message});
    }
    void show_problem(const std::string& text) override { problems.push_back(text); }
    std::string look() const { return looks.empty() ? "" : looks.back(); }

private:
    // Probed from another thread: try_lock on a mutex this thread owns would be undefined. A player
    // copying the sequence holds the lock for a moment only, so the probe tries for a while: a lock
    // held by the caller stays held all along.
    void check_lock_free() {
        if (!watched_lock) return;
        const bool free = std::async(std::launch::async, [this] {
                              const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                              do {
                                  if (watched_lock->try_lock()) {
                                      watched_lock->unlock();
                                      return true;
                                  }
                                  std::this_thread::yield();
                              } while (std::chrono::steady_clock::now() < until);
                              return false;
                          }).get();
        if (!free) ++dialogs_under_lock;
    }
};

// A stream that worker threads may write while the test reads it.
class SyncedOut : public std::stringbuf {
public:
    std::string text() {
        std::lock_guard lock(mutex_);
        return str();
    }
    // Waits until the text holds `lines` lines or patience runs out.
    bool wait_for_lines(std::size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string t = text();
            if (static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')) >= lines) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(mutex_);
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override {
        std::lock_guard lock(mutex_);
        return std::stringbuf::overflow(c);
    }

private:
    std::recursive_mutex mutex_;  // xsputn may call overflow
};

// The whole application over the fake platform, with the test thread acting as the UI thread.
class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        view.watched_lock = &app.sequence_lock();
        app.attach(view);
    }
    ~AppFixture() override { EXPECT_EQ(view.dialogs_under_lock, 0) << "a dialog was shown while sequence_lock was held"; }

    // Adds a key action through the editor, as the user would.
    void add_key(const std::string& name, const std::string& hold) {
        view.key_name = name;
        view.key_hold = hold;
        app.add_key();
    }

    // Runs posted calls until `done` holds or patience runs out.
    bool pump_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            poster.wait_for_post(10ms);
            poster.run_pending();
        }
        return true;
    }

    bool wait_for_events(const std::function<bool(const std::vector<fake::InputEvent>&)>& predicate) {
        return fake.log.wait_for(predicate, std::chrono::duration_cast<std::chrono::milliseconds>(patience));
    }

    bool workers_finish() {
        return pump_until([this] { return app.running_workers() == 0; });
    }

    fake::FakePlatform fake;
    FakeView view;
    fake::QueuedPoster poster;
    Random random{12345};
    SyncedOut out_buf;
    std::ostream out{&out_buf};
    SyncedOut err_buf;
    std::ostream err{&err_buf};
    ProblemLog problems{out, err};
    AutoClickerApp app{fake.platform, poster, problems, random};
};

inline std::size_t count_type(const std::vector<fake::InputEvent>& events, fake::InputEvent::Type type) {
    std::size_t n = 0;
    for (const auto& e : events) n += e.type == type;
    return n;
}

inline bool is_press_of(const fake::InputEvent& e, Key key) {
    return e.type == fake::InputEvent::Type::press && e.target == std::variant<Key, MouseButton, Point>(key);
}
inline bool is_release_of(const fake::InputEvent& e, Key key) {
    return e.type == fake::InputEvent::Type::release && e.target == std::variant<Key, MouseButton, Point>(key);
}

}  // namespace mivora::test
