// Long storms of F12 toggles and editor commands against the whole application on the fake
// platform. They assert no time; under ThreadSanitizer (build-tsan) they are the race hunt.
#include "sequence/row_format.h"
#include "test_support.h"

#include <map>
#include <random>
#include <set>

namespace mivora {
namespace {

using namespace std::chrono_literals;
using fake::InputEvent;

// Stands in front of the fake keyboard and mouse and notices a press made while another thread
// holds a key or button. Each run has one player thread, so that is two runs playing at once.
class OverlapWatch {
public:
    void pressing() {
        std::lock_guard lock(mutex_);
        const auto self = std::this_thread::get_id();
        for (const auto& [thread, held] : held_) {
            if (thread != self && held > 0) ++overlaps_;
        }
        ++held_[self];
        players_.insert(self);
    }
    void released() {
        std::lock_guard lock(mutex_);
        auto& held = held_[std::this_thread::get_id()];
        if (held > 0) --held;  // a failed press is released too
    }
    int overlaps() const {
        std::lock_guard lock(mutex_);
        return overlaps_;
    }
    std::size_t players() const {
        std::lock_guard lock(mutex_);
        return players_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::thread::id, int> held_;
    std::set<std::thread::id> players_;
    int overlaps_ = 0;
};

class WatchedKeyboard final : public Keyboard {
public:
    WatchedKeyboard(std::unique_ptr<Keyboard> inner, OverlapWatch& watch) : inner_(std::move(inner)), watch_(watch) {}
    void press(Key key) override {
        watch_.pressing();
        inner_->press(key);
    }
    void release(Key key) override {
        inner_->release(key);
        watch_.released();
    }

private:
    std::unique_ptr<Keyboard> inner_;
    OverlapWatch& watch_;
};

class WatchedMouse final : public Mouse {
public:
    WatchedMouse(std::unique_ptr<Mouse> inner, OverlapWatch& watch) : inner_(std::move(inner)), watch_(watch) {}
    void press(MouseButton button) override {
        watch_.pressing();
        inner_->press(button);
    }
    void release(MouseButton button) override {
        inner_->release(button);
        watch_.released();
    }
    Point position() override { return inner_->position(); }
    void move_to(Point p) override { inner_->move_to(p); }

private:
    std::unique_ptr<Mouse> inner_;
    OverlapWatch& watch_;
};

// A key listener that, once fired, reports F12 presses as fast as its thread can post them.
class F12Burst final : public KeyListener {
public:
    void run(const Reports& reports) override {
        if (reports.on_listening) reports.on_listening();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || to_fire_ > 0; });
        for (; to_fire_ > 0 && !stopped_; --to_fire_) {
            lock.unlock();
            reports.on_press(Key::named(NamedKey::f12));
            lock.lock();
            ++delivered_;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return stopped_; });
    }
    void stop() override {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }
    void fire(int presses) {
        {
            std::lock_guard lock(mutex_);
            to_fire_ = presses;
        }
        changed_.notify_all();
    }
    // Presses whose toggle has been posted.
    int delivered() const {
        std::lock_guard lock(mutex_);
        return delivered_;
    }
    bool wait_until_delivered(int presses, std::chrono::seconds patience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return delivered_ >= presses; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int to_fire_ = 0;
    bool stopped_ = false;
    int delivered_ = 0;
};

// The watch goes between the application and the fake devices before the application is built.
Platform& watched(fake::FakePlatform& fake, OverlapWatch& watch, F12Burst*& burst) {
    fake.platform.keyboard = std::make_unique<WatchedKeyboard>(std::move(fake.platform.keyboard), watch);
    fake.platform.mouse = std::make_unique<WatchedMouse>(std::move(fake.platform.mouse), watch);
    auto listener = std::make_unique<F12Burst>();
    burst = listener.get();
    fake.platform.key_listener = std::move(listener);
    return fake.platform;
}

// A storm can take long under a sanitizer on a busy machine; this bounds a hang, not a speed.
constexpr auto storm_patience = 300s;

class Stress : public ::testing::Test {
protected:
    // No view.watched_lock here: its probe cannot tell the UI thread's hold of sequence_lock from the
    // player's copy, which a playing run makes all the time. The editor tests check it.
    Stress() { app.attach(view); }
    ~Stress() override {
        app.disable();
        EXPECT_TRUE(pump_until_quiet(storm_patience));
        EXPECT_EQ(fake.log.held(), 0u) << "a key or button was left pressed";
    }

    void add_key(const std::string& name, const std::string& hold) {
        view.key_name = name;
        view.key_hold = hold;
        app.add_key();
    }

    // Runs posted calls, as the UI thread's event loop would, until `done` holds.
    bool pump_until(const std::function<bool()>& done, std::chrono::seconds patience = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            poster.wait_for_post(1ms);
            poster.run_pending();
        }
        return true;
    }

    // Runs posted calls until no worker is left and no call is queued, checked in that order. Nothing
    // changes after that: only a worker or a posted call can post or start a worker, and every worker
    // had returned before the queue was seen empty. Whatever else posts (the key listener) must
    // have posted its last call before this.
    bool pump_until_quiet(std::chrono::seconds patience) {
        return pump_until([this] { return app.running_workers() == 0 && poster.run_pending() == 0; }, patience);
    }

    // How the F12 presses of a storm meet the UI thread that runs their toggles.
    enum class Burst {
        while_pumping,           // the UI thread runs toggles as they come, between presses
        before_any_toggle_runs,  // every press is in before the UI thread runs the first toggle
    };

    // A thousand F12 presses against a sequence played once (repeat off), then a fresh run.
    void toggle_storm(Burst burst_mode) {
        add_key("a", "0");
        add_key("b", "0.002");
        view.click_hold = "0.001";
        app.add_click();
        app.settings().cycle_delay.set_text("0");
        app.settings().repeat.set(false);
        app.start_hotkey_listener();

        // The presses arrive while runs that ended their single cycle post their own disable
        // requests, and, pumped, while the UI thread runs the toggles they post.
        constexpr int toggles = 1000;
        burst->fire(toggles);
        if (burst_mode == Burst::while_pumping) {
            ASSERT_TRUE(pump_until([&] { return burst->delivered() == toggles; }, storm_patience));
        } else {
            ASSERT_TRUE(burst->wait_until_delivered(toggles, storm_patience));
        }
        // The storm is over only when no toggle or disable request is left to run and every player
        // has returned: a toggle still queued starts one more run.
        ASSERT_TRUE(pump_until_quiet(storm_patience));

        EXPECT_EQ(watch.overlaps(), 0) << "a press came while another run's player held a key or button";
        EXPECT_EQ(fake.log.held(), 0u);
        EXPECT_FALSE(app.enabled()) << "every run of a single cycle has ended";
        EXPECT_EQ(view.look(), app.enabled() ? "RUNNING" : "STOPPED");
        const auto events_of_storm = fake.log.events();
        std::cout << "[ stress   ] " << toggles << " toggles; runs that pressed their first key: "
                  << std::count_if(events_of_storm.begin(), events_of_storm.end(),
                                   [](const InputEvent& e) { return test::is_press_of(e, Key::character(U'a')); })
                  << "; presses: " << test::count_type(events_of_storm, InputEvent::Type::press) << "\n";

        // Nothing of the storm lingers: a fresh run plays its one cycle exactly and stops itself.
        fake.log.clear();
        app.toggle_enable();
        ASSERT_TRUE(pump_until([&] { return view.look() == "STOPPED" && app.running_workers() == 0; }));
        const auto events = fake.log.events();
        std::vector<InputEvent> presses;
        std::copy_if(events.begin(), events.end(), std::back_inserter(presses),
                     [](const InputEvent& e) { return e.type != InputEvent::Type::move; });
        const std::vector<InputEvent> expected{
            {InputEvent::Type::press, Key::character(U'a'), {}}, {InputEvent::Type::release, Key::character(U'a'), {}},
            {InputEvent::Type::press, Key::character(U'b'), {}}, {InputEvent::Type::release, Key::character(U'b'), {}},
            {InputEvent::Type::press, MouseButton::left, {}},    {InputEvent::Type::release, MouseButton::left, {}}};
        EXPECT_EQ(presses, expected);
    }

    // Every row shows its record, in order: the list view never drifts from the sequence.
    void expect_rows_match_sequence() {
        const auto& sequence = app.sequence();
        ASSERT_EQ(view.rows.size(), sequence.size());
        for (std::size_t i = 0; i < sequence.size(); ++i) ASSERT_EQ(view.rows[i], format_row(sequence[i])) << i;
    }

    fake::FakePlatform fake;
    OverlapWatch watch;
    F12Burst* burst = nullptr;
    test::FakeView view;
    fake::QueuedPoster poster;
    Random random{2024};
    test::SyncedOut out_buf;
    std::ostream out{&out_buf};
    ProblemLog problems{out, out};
    AutoClickerApp app{watched(fake, watch, burst), poster, problems, random};
};

TEST_F(Stress, a_thousand_quick_f12_toggles_with_repeat_off_never_play_two_runs_at_once) {
    toggle_storm(Burst::while_pumping);
}

// Five hundred runs started and stopped back to back, before any of their players has begun: each
// waits for the one before it, and the last toggle leaves none running.
TEST_F(Stress, a_thousand_f12_presses_queued_before_their_toggles_run_leave_nothing_held) {
    toggle_storm(Burst::before_any_toggle_runs);
}

TEST_F(Stress, ten_thousand_editor_commands_while_a_run_plays) {
    app.settings().mouse_enabled.set(false);
    // A short delay keeps the player copying the sequence many times a second without flooding the log.
    app.settings().cycle_delay.set_text("0.0002");
    add_key("a", "0");
    app.enable();

    // Names and holds the user might type, a few of them refused with a dialog.
    const std::vector<std::string> names{"a", "space", "  Enter  ", "ctrl", "é", "F5", "ab", "   "};
    const std::vector<std::string> holds{"0", "0", "0", "1e-3", "-1", "x"};
    const std::vector<MouseButton> buttons{MouseButton::left, MouseButton::right, MouseButton::middle};
    std::mt19937 rng(99);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

    constexpr int commands = 10'000;
    for (int i = 0; i < commands; ++i) {
        const std::size_t size = app.sequence().size();
        // The user clicks a row now and then, or clicks beside the rows.
        if (pick(3) == 0) view.selection = size > 0 && pick(8) != 0 ? std::optional(pick(size)) : std::nullopt;
        // Clearing is rare, so that the player mostly has a sequence to copy and play.
        switch (size > 40 || pick(50) == 0 ? 9 : pick(9)) {
            case 0:
            case 1:
                view.key_name = names[pick(names.size())];
                view.key_hold = holds[pick(holds.size())];
                app.add_key();
                break;
            case 2:
                view.click = buttons[pick(buttons.size())];
                view.click_hold = holds[pick(holds.size())];
                app.add_click();
                break;
            case 3:
                app.toggle_important();
                break;
            case 4:
                app.remove_action();
                break;
            case 5:
            case 6:
                app.move_up();
                break;
            case 7:
            case 8:
                app.move_down();
                break;
            default:
                app.clear_sequence();
                break;
        }
        expect_rows_match_sequence();
        if (HasFatalFailure()) return;
        // Now and then make sure the player is really playing alongside the edits.
        if (i % 100 == 99) {
            add_key("z", "0");
            const auto before = fake.log.count(InputEvent::Type::press);
            const bool played = fake.log.wait_for(
                [&](const auto& ev) { return test::count_type(ev, InputEvent::Type::press) > before; },
                std::chrono::duration_cast<std::chrono::milliseconds>(test::patience));
            ASSERT_TRUE(played) << "the player stopped playing after " << i + 1 << " commands";
        }
    }
    EXPECT_TRUE(app.enabled());
    EXPECT_EQ(watch.players(), 1u);
    for (const auto& dialog : view.errors) {
        EXPECT_TRUE(dialog.title == "Invalid duration" || dialog.title == "Invalid key") << dialog.title;
    }
    std::cout << "[ stress   ] " << commands << " editor commands, " << view.errors.size() << " refused, "
              << fake.log.count(InputEvent::Type::press) << " presses played meanwhile\n";
}

}  // namespace
}  // namespace mivora
