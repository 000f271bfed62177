#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdint>

namespace mivora::fake {

void InputLog::stamp_with(TimeSource now) {
    std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

void InputLog::record(InputEvent::Type type, std::variant<Key, MouseButton, Point> target) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back({type, target, now_()});
    }
    changed_.notify_all();
}

std::vector<InputEvent> InputLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t InputLog::count(InputEvent::Type type) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [type](const InputEvent& e) { return e.type == type; }));
}

std::size_t InputLog::held() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::variant<Key, MouseButton, Point>, int>> balance;
    for (const InputEvent& e : events_) {
        if (e.type == InputEvent::Type::move) continue;
        auto it = std::find_if(balance.begin(), balance.end(), [&](const auto& b) { return b.first == e.target; });
        if (it == balance.end()) it = balance.insert(balance.end(), {e.target, 0});
        it->second += e.type == InputEvent::Type::press ? 1 : -1;
    }
    return static_cast<std::size_t>(std::count_if(balance.begin(), balance.end(), [](const auto& b) { return b.second > 0; }));
}

bool InputLog::wait_for(const std::function<bool(const std::vector<InputEvent>&)>& predicate,
                        std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return predicate(events_); });
}

void InputLog::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void FakeGuardian::note(bool pressing, Input target) noexcept {
    const std::size_t sent = log_.events().size();
    std::lock_guard lock(mutex_);
    reports_.push_back({pressing, target, sent});
}

std::vector<FakeGuardian::Report> FakeGuardian::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

std::vector<Input> FakeGuardian::watched() const {
    std::lock_guard lock(mutex_);
    std::vector<Input> watched;
    for (const Report& report : reports_) {
        const auto it = std::find(watched.begin(), watched.end(), report.target);
        if (report.pressing && it == watched.end()) watched.push_back(report.target);
        if (!report.pressing && it != watched.end()) watched.erase(it);
    }
    return watched;
}

void FakeKeyboard::press(Key key) {
    {
        std::lock_guard lock(mutex_);
        if (failing_ && failing_->first == key) throw InputError(failing_->second);
    }
    log_.record(InputEvent::Type::press, key);
}

void FakeKeyboard::release(Key key) {
    {
        std::lock_guard lock(mutex_);
        if (failing_releases_ && failing_releases_->first == key) throw InputError(failing_releases_->second);
    }
    log_.record(InputEvent::Type::release, key);
}

void FakeKeyboard::fail_presses_of(Key key, std::string message) {
    std::lock_guard lock(mutex_);
    failing_.emplace(key, std::move(message));
}

void FakeKeyboard::fail_releases_of(Key key, std::string message) {
    std::lock_guard lock(mutex_);
    failing_releases_.emplace(key, std::move(message));
}

void FakeKeyboard::stop_failing() {
    std::lock_guard lock(mutex_);
    failing_.reset();
    failing_releases_.reset();
}

void FakeMouse::press(MouseButton button) { log_.record(InputEvent::Type::press, button); }
void FakeMouse::release(MouseButton button) { log_.record(InputEvent::Type::release, button); }

Point FakeMouse::position() {
    std::lock_guard lock(mutex_);
    if (position_failure_) throw InputError(*position_failure_);
    return position_;
}

void FakeMouse::move_to(Point p) {
    {
        std::lock_guard lock(mutex_);
        if (move_failure_) throw InputError(*move_failure_);
        position_ = p;
    }
    log_.record(InputEvent::Type::move, p);
}

void FakeMouse::set_position(Point p) {
    std::lock_guard lock(mutex_);
    position_ = p;
}

void FakeMouse::fail_position_reads(std::string message) {
    std::lock_guard lock(mutex_);
    position_failure_ = std::move(message);
}

void FakeMouse::fail_moves(std::string message) {
    std::lock_guard lock(mutex_);
    move_failure_ = std::move(message);
}

void FakeKeyListener::run(const Reports& reports) {
    std::unique_lock lock(mutex_);
    if (failure_) {
        const std::string reason = *failure_;
        lock.unlock();
        if (reports.on_failure) reports.on_failure(reason);
        return;
    }
    changed_.wait(lock, [this] { return stopped_ || !deferred_; });
    if (stopped_) return;
    running_ = true;
    changed_.notify_all();
    lock.unlock();
    if (reports.on_listening) reports.on_listening();
    lock.lock();
    while (true) {
        changed_.wait(lock, [this] { return stopped_ || !pending_.empty(); });
        if (stopped_) break;
        const Key key = pending_.front();
        pending_.pop_front();
        lock.unlock();
        reports.on_press(key);
        lock.lock();
    }
    running_ = false;
}

void FakeKeyListener::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void FakeKeyListener::press(Key key) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(key);
    }
    changed_.notify_all();
}

void FakeKeyListener::defer_listening() {
    std::lock_guard lock(mutex_);
    deferred_ = true;
}

void FakeKeyListener::listen() {
    {
        std::lock_guard lock(mutex_);
        deferred_ = false;
    }
    changed_.notify_all();
}

void FakeKeyListener::fail_with(std::string reason) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(reason);
}

bool FakeKeyListener::wait_until_running(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return running_; });
}

void QueuedPoster::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
    }
    posted_.notify_all();
}

std::size_t QueuedPoster::run_pending() {
    std::size_t ran = 0;
    while (true) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return ran;
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        call();
        ++ran;
    }
}

bool QueuedPoster::wait_for_post(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

Rect FakeScreen::bounds_at(Point p) {
    if (monitors_.empty()) throw InputError("no monitor");
    // The distance from p to a rectangle: zero inside it.
    const auto distance = [p](const Rect& r) {
        const std::int64_t dx = std::max<std::int64_t>({std::int64_t{r.x} - p.x, 0, std::int64_t{p.x} - r.right()});
        const std::int64_t dy = std::max<std::int64_t>({std::int64_t{r.y} - p.y, 0, std::int64_t{p.y} - r.bottom()});
        return dx * dx + dy * dy;
    };
    return *std::min_element(monitors_.begin(), monitors_.end(),
                             [&](const Rect& a, const Rect& b) { return distance(a) < distance(b); });
}

class WatchedWait::Flag final : public WaitableFlag {
public:
    explicit Flag(WatchedWait& watch) : watch_(watch) {}

    void set() override {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool is_set() const override {
        std::lock_guard lock(mutex_);
        return set_;
    }
    bool wait_until(std::chrono::steady_clock::time_point deadline) override {
        watch_.begun(deadline - std::chrono::steady_clock::now());
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline, [this] { return set_; });
    }
    void wait() override {
        watch_.begun(std::chrono::steady_clock::duration::max());
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
    }

private:
    WatchedWait& watch_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

std::unique_ptr<WaitableFlag> WatchedWait::make_flag() {
    return std::make_unique<Flag>(*this);
}

void WatchedWait::begun(std::chrono::steady_clock::duration length) {
    {
        std::lock_guard lock(mutex_);
        longest_ = std::max(longest_, length);
    }
    changed_.notify_all();
}

bool WatchedWait::wait_for_a_wait_of(std::chrono::steady_clock::duration length, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool begun = changed_.wait_for(lock, timeout, [&] { return longest_ >= length; });
    longest_ = {};
    return begun;
}

void FakeConsent::on_change(std::function<void(State, const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void FakeConsent::ask() {
    std::lock_guard lock(mutex_);
    ++asks_;
}

int FakeConsent::asks() const {
    std::lock_guard lock(mutex_);
    return asks_;
}

void FakeConsent::change(State state, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (listener_) listener_(state, text);
}

FakePlatform::FakePlatform(std::vector<Rect> monitors) {
    auto kb = std::make_unique<FakeKeyboard>(log);
    auto ms = std::make_unique<FakeMouse>(log);
    auto kl = std::make_unique<FakeKeyListener>();
    auto br = std::make_unique<FakeBrowser>();
    auto gd = std::make_shared<FakeGuardian>(log);
    auto th = std::make_unique<FakeThrottling>();
    keyboard = kb.get();
    mouse = ms.get();
    key_listener = kl.get();
    browser = br.get();
    guardian = gd.get();
    platform.guardian = std::move(gd);
    throttling = th.get();
    platform.keyboard = std::move(kb);
    platform.mouse = std::move(ms);
    platform.screen = std::make_unique<FakeScreen>(std::move(monitors));
    platform.key_listener = std::move(kl);
    platform.browser = std::move(br);
    platform.throttling = std::move(th);
    auto wt = std::make_unique<WatchedWait>();
    waits = wt.get();
    platform.precise_wait = std::move(wt);
}

void RecordingDiagnostics::input_failed(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

void RecordingDiagnostics::warn(const std::string& text) {
    std::lock_guard lock(mutex_);
    warnings_.push_back(text);
}

void RecordingDiagnostics::note_refusal(const std::string& text) {
    std::lock_guard lock(mutex_);
    refusals_.push_back(text);
}

std::vector<std::string> RecordingDiagnostics::refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
}

std::vector<std::string> RecordingDiagnostics::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> RecordingDiagnostics::warnings() const {
    std::lock_guard lock(mutex_);
    return warnings_;
}

}  // namespace mivora::fake
