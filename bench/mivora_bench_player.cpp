// mivora_bench_player: the real application object over the real X11 platform, with a headless
// view, for the benchmark. The sequence and the settings come from the command line (this program
// exists for measuring only; Mivora itself takes no arguments), and runs are toggled with F12 from
// anywhere, as in the application, or with a "toggle" line on standard input. Every change of the
// run look is written to standard output. It ends when standard input ends, on a "quit" line, or
// on SIGINT, SIGTERM or SIGHUP, releasing whatever a run still holds.
//
// Usage: mivora_bench_player [--key NAME HOLD]... [--click BUTTON HOLD]... [--delay SECONDS]
//                            [--mouse on|off] [--pattern NAME] [--repeat on|off] [--timer-slack-ns N]
// The defaults are the application's: no actions, delay 0.1, mouse emulation on, "Random", repeat on.
// --timer-slack-ns sets the timer slack of the threads a run starts (the player and the mouse
// worker), so that the benchmark can set a run with it beside one with the system's default.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "headless_view.h"
#include "main_loop.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "sequence/key_names.h"

#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace mivora;

struct Step {
    bool key = true;
    std::string name;
    std::string hold;
};

struct Options {
    std::vector<Step> steps;
    std::string delay = "0.1";
    bool mouse = true;
    MousePattern pattern = MousePattern::random;
    bool repeat = true;
    long timer_slack_ns = 0;  // 0: the system's default
};

bool parse_switch(const std::string& text, bool& out) {
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const int left = argc - i - 1;
        if ((arg == "--key" || arg == "--click") && left >= 2) {
            o.steps.push_back({arg == "--key", argv[i + 1], argv[i + 2]});
            i += 2;
        } else if (arg == "--delay" && left >= 1) {
            o.delay = argv[++i];
        } else if (arg == "--mouse" && left >= 1) {
            if (!parse_switch(argv[++i], o.mouse)) return false;
        } else if (arg == "--pattern" && left >= 1) {
            const auto pattern = option_named<MousePattern>(argv[++i]);
            if (!pattern) return false;
            o.pattern = *pattern;
        } else if (arg == "--repeat" && left >= 1) {
            if (!parse_switch(argv[++i], o.repeat)) return false;
        } else if (arg == "--timer-slack-ns" && left >= 1) {
            char* end = nullptr;
            o.timer_slack_ns = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || o.timer_slack_ns <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--key NAME HOLD]... [--click BUTTON HOLD]... [--delay SECONDS] [--mouse on|off]\n"
                     "          [--pattern NAME] [--repeat on|off] [--timer-slack-ns N]\n",
                     argv[0]);
        return 2;
    }

    ProblemLog problems(std::cout, std::cerr);
    Platform platform;
    try {
        platform = make_platform(problems);
    } catch (const InputError& e) {
        std::fprintf(stderr, "mivora_bench_player: %s\n", e.what());
        return 1;
    }

    bench::MainLoop loop;  // after the platform, which may start processes of its own
    bench::HeadlessView view;
    AutoClickerApp app(platform, loop, problems);
    app.attach(view);
    for (const Step& step : options.steps) {
        if (step.key) {
            view.key_name = step.name;
            view.key_hold = step.hold;
            app.add_key();
        } else {
            view.click = parse_mouse_button(step.name);
            view.click_hold = step.hold;
            app.add_click();
        }
    }
    if (view.errors > 0) return 2;
    app.settings().cycle_delay.set_text(options.delay);
    app.settings().mouse_enabled.set(options.mouse);
    app.settings().mouse_pattern.set(options.pattern);
    app.settings().repeat.set(options.repeat);

    app.start_hotkey_listener();
    // A run's threads are started by this thread and inherit its slack; the key listener, started
    // above, and the guardian process keep the default.
    if (options.timer_slack_ns > 0 &&
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(options.timer_slack_ns)) != 0) {
        std::perror("mivora_bench_player: PR_SET_TIMERSLACK");
        return 1;
    }
    std::printf("ready %zu\n", app.sequence().size());
    std::fflush(stdout);

    loop.run([&](const std::string& line) {
        if (line == "toggle") app.toggle_enable();
        if (line == "quit") loop.quit();
    });
    app.on_close();
    app.shut_down();
    return 0;
}
