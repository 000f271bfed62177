#pragma once

#include "platform/platform.h"
#include "frontend/poster.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mivora::fake {

// One call made on the fake input backend, stamped with the monotonic clock.
struct InputEvent {
    enum class Type { press, release, move };
    Type type;
    std::variant<Key, MouseButton, Point> target;
    std::chrono::steady_clock::time_point at;

    friend bool operator==(const InputEvent& a, const InputEvent& b) { return a.type == b.type && a.target == b.target; }
};

// Records every press, release and move in one ordered log, for both devices: what a plain sender
// was told to send, with no rules of its own. Thread-safe.
class InputLog {
public:
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // Stamps events by `now` instead of the steady clock: a test that drives the worker's clock
    // reads holds and delays off the log exactly.
    void stamp_with(TimeSource now);
    void record(InputEvent::Type type, std::variant<Key, MouseButton, Point> target);
    std::vector<InputEvent> events() const;
    std::size_t count(InputEvent::Type type) const;
    // Keys and buttons pressed more often than released.
    std::size_t held() const;
    // Blocks until `predicate(events)` holds or `timeout` passes; returns whether it held.
    bool wait_for(const std::function<bool(const std::vector<InputEvent>&)>& predicate,
                  std::chrono::milliseconds timeout) const;
    void clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<InputEvent> events_;
    TimeSource now_ = [] { return std::chrono::steady_clock::now(); };
};

// A guardian that notes what it is told, each report with the number of input events sent before it,
// so that a test sees whether it came before or after its send. Thread-safe.
class FakeGuardian final : public Guardian {
public:
    struct Report {
        bool pressing;  // else released
        Input target;
        std::size_t sent_before;  // events in the log when it was told
        friend bool operator==(const Report&, const Report&) = default;
    };

    explicit FakeGuardian(const InputLog& log) : log_(log) {}
    void pressing(Key key) noexcept override { note(true, key); }
    void released(Key key) noexcept override { note(false, key); }
    void pressing(MouseButton button) noexcept override { note(true, button); }
    void released(MouseButton button) noexcept override { note(false, button); }

    std::vector<Report> reports() const;
    // What it would release if Mivora died now, in the order it heard of the presses.
    std::vector<Input> watched() const;

private:
    void note(bool pressing, Input target) noexcept;

    const InputLog& log_;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

class FakeKeyboard final : public Keyboard {
public:
    explicit FakeKeyboard(InputLog& log) : log_(log) {}
    void press(Key key) override;
    void release(Key key) override;
    // Presses (or releases) of `key` throw InputError with `message` and send nothing.
    void fail_presses_of(Key key, std::string message);
    void fail_releases_of(Key key, std::string message);
    void stop_failing();

private:
    InputLog& log_;
    std::mutex mutex_;
    std::optional<std::pair<Key, std::string>> failing_;
    std::optional<std::pair<Key, std::string>> failing_releases_;
};

class FakeMouse final : public Mouse {
public:
    explicit FakeMouse(InputLog& log) : log_(log) {}
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    Point position() override;
    void move_to(Point p) override;
    void set_position(Point p);  // the user moving the mouse
    void fail_position_reads(std::string message);
    void fail_moves(std::string message);

private:
    InputLog& log_;
    std::mutex mutex_;
    Point position_{};
    std::optional<std::string> position_failure_;
    std::optional<std::string> move_failure_;
};

// Monitors laid out by the test, the first one primary.
class FakeScreen final : public Screen {
public:
    explicit FakeScreen(std::vector<Rect> monitors) : monitors_(std::move(monitors)) {}
    // The monitor holding `p`, else the nearest one, as Windows' MONITOR_DEFAULTTONEAREST picks it.
    Rect bounds_at(Point p) override;

private:
    std::vector<Rect> monitors_;
};

// A key listener fed by the test: press() delivers a key to the running listener. It listens as
// soon as run() is called, or, after defer_listening(), once listen() is called.
class FakeKeyListener final : public KeyListener {
public:
    void run(const Reports& reports) override;
    void stop() override;
    void press(Key key);
    bool wait_until_running(std::chrono::milliseconds timeout);
    void defer_listening();
    void listen();
    // Makes run() report `reason` and return, as a listener that cannot be installed does.
    void fail_with(std::string reason);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Key> pending_;
    std::optional<std::string> failure_;
    bool deferred_ = false;
    bool running_ = false;
    bool stopped_ = false;
};

// Records whether a run has opted out of power throttling.
class FakeThrottling final : public Throttling {
public:
    void opt_out() override { opted_out = true; }
    void allow() override { opted_out = false; }
    std::atomic<bool> opted_out{false};
};

class FakeBrowser final : public Browser {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// The desktop's consent as a test gives it: asks are counted, and the test says each change.
class FakeConsent final : public DesktopConsent {
public:
    void on_change(std::function<void(State, const std::string&)> listener) override;
    void ask() override;
    int asks() const;
    // Tells the listener, as the backend's own thread would.
    void change(State state, const std::string& text);

private:
    mutable std::mutex mutex_;
    std::function<void(State, const std::string&)> listener_;
    int asks_ = 0;
};

// Keeps what is reported, for tests and test programs that use a real platform without the window.
class RecordingDiagnostics final : public Diagnostics {
public:
    void input_failed(const std::string& line) override;
    void warn(const std::string& text) override;
    void note_refusal(const std::string& text) override;
    std::vector<std::string> lines() const;
    std::vector<std::string> warnings() const;
    std::vector<std::string> refusals() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> warnings_;
    std::vector<std::string> refusals_;
};

// Queues posted calls; the test runs them on its own thread, as the UI thread would.
class QueuedPoster final : public Poster {
public:
    void post(std::function<void()> call) override;
    // Runs every queued call (and calls they post), returning how many ran.
    std::size_t run_pending();
    // Waits until a call is queued or `timeout` passes.
    bool wait_for_post(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// A whole fake platform over one input log.
// The waits of the run's stop signals, watched: "a worker has begun a wait this long" is a marker a
// test can wait for, where sleeping would only make it likely. The waits themselves are the
// standard library's.
class WatchedWait final : public PreciseWait {
public:
    std::unique_ptr<WaitableFlag> make_flag() override;
    // Waits until a wait of at least `length` has begun, or `timeout` passes; returns whether one had.
    bool wait_for_a_wait_of(std::chrono::steady_clock::duration length, std::chrono::milliseconds timeout);

private:
    class Flag;
    void begun(std::chrono::steady_clock::duration length);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::steady_clock::duration longest_{};
};

struct FakePlatform {
    explicit FakePlatform(std::vector<Rect> monitors = {Rect{0, 0, 1920, 1080}});

    InputLog log;
    FakeKeyboard* keyboard;
    FakeMouse* mouse;
    FakeKeyListener* key_listener;
    FakeBrowser* browser;
    FakeGuardian* guardian;
    FakeThrottling* throttling;
    WatchedWait* waits;
    Platform platform;
};

}  // namespace mivora::fake
