// mivora_bench_win_player: the real application object over the real Windows platform (SendInput,
// its precise waits, the guardian, the F12 hook), with a headless view, for the Windows benchmark.
// The sequence and the settings come from the command line (this program exists for measuring only;
// Mivora itself takes no arguments), and runs are toggled with F12 from anywhere, as in the
// application, or with a "toggle" line on standard input. Every change of the run look is written to
// standard output ("look RUNNING <ns>"). It ends when standard input ends or on a "quit" line,
// releasing whatever a run still holds.
// Its arguments are player_options.h's, but for --timer-slack-ns.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "frontend/poster.h"
#include "headless_view.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/windows/guardian_mode.h"
#include "player_options.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace mivora;

// The player's UI thread: runs posted calls in order until quit() is posted.
class CallQueue final : public Poster {
public:
    void post(std::function<void()> call) override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        changed_.notify_one();
    }

    void run() {
        while (!quitting_) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !calls_.empty(); });
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

    void quit() { quitting_ = true; }  // on the UI thread

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    bool quitting_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Started as this program's guardian, the process does only that.
    if (const auto status = win::run_guardian_if_asked()) return *status;

    bench::PlayerOptions options;
    // Timer slack is Linux's.
    if (!options.parse(argc, argv) || options.timer_slack_ns != 0) {
        std::fprintf(stderr, bench::player_usage, argv[0]);
        return 2;
    }

    ProblemLog problems(std::cout, std::cerr);
    Platform platform;
    try {
        platform = make_platform(problems);
    } catch (const InputError& e) {
        std::fprintf(stderr, "mivora_bench_win_player: %s\n", e.what());
        return 1;
    }

    CallQueue queue;
    bench::HeadlessView view;
    AutoClickerApp app(platform, queue, problems);
    app.attach(view);
    if (!options.apply(app, view)) return 2;

    app.start_hotkey_listener();
    std::printf("ready %zu\n", app.sequence().size());
    std::fflush(stdout);

    // Standard input is read on a thread of its own; each line, and its end, become calls on this one.
    std::thread reader([&queue, &app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "quit") break;
            if (line == "toggle") queue.post([&app] { app.toggle_enable(); });
        }
        queue.post([&queue] { queue.quit(); });
    });
    queue.run();
    app.on_close();
    app.shut_down();
    reader.join();
    return 0;
}
