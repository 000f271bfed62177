// mivora_bench_player: the real application object over the real X11 platform, with a headless
// view, for the benchmark. The sequence and the settings come from the command line (this program
// exists for measuring only; Mivora itself takes no arguments), and runs are toggled with F12 from
// anywhere, as in the application, or with a "toggle" line on standard input. Every change of the
// run look is written to standard output. It ends when standard input ends, on a "quit" line, or
// on SIGINT, SIGTERM or SIGHUP, releasing whatever a run still holds.
//
// Its arguments are player_options.h's. --timer-slack-ns sets the timer slack of the threads a run starts (the player
// and the mouse worker), so that the benchmark can set a run with it beside one with the system's default.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "headless_view.h"
#include "main_loop.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "player_options.h"

#include <sys/prctl.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace mivora;
    bench::PlayerOptions options;
    if (!options.parse(argc, argv)) {
        std::fprintf(stderr, bench::player_usage, argv[0]);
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
    if (!options.apply(app, view)) return 2;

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
