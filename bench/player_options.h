#pragma once

// The benchmark players' command line (mivora_bench_player on X11, mivora_bench_win_player on
// Windows): the sequence and the settings a run plays, which Mivora itself takes from its window.
//
//   [--key NAME HOLD]... [--click BUTTON HOLD]... [--delay SECONDS] [--mouse on|off]
//   [--pattern NAME] [--repeat on|off] [--timer-slack-ns N]
// The defaults are the application's: no actions, delay 0.1, mouse emulation on, "Random", repeat on.

#include "app/auto_clicker_app.h"
#include "headless_view.h"
#include "model/options.h"
#include "sequence/key_names.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace mivora::bench {

struct PlayerOptions {
    struct Step {
        bool key = true;
        std::string name;
        std::string hold;
    };
    std::vector<Step> steps;
    std::string delay = "0.1";
    bool mouse = true;
    MousePattern pattern = MousePattern::random;
    bool repeat = true;
    long timer_slack_ns = 0;  // 0: the system's default

    // Reads the arguments; false on one it does not know or a value it cannot take.
    bool parse(int argc, char** argv) {
        const auto on_off = [](const std::string& text, bool& out) {
            if (text != "on" && text != "off") return false;
            out = text == "on";
            return true;
        };
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const int left = argc - i - 1;
            if ((arg == "--key" || arg == "--click") && left >= 2) {
                steps.push_back({arg == "--key", argv[i + 1], argv[i + 2]});
                i += 2;
            } else if (arg == "--delay" && left >= 1) {
                delay = argv[++i];
            } else if (arg == "--mouse" && left >= 1) {
                if (!on_off(argv[++i], mouse)) return false;
            } else if (arg == "--pattern" && left >= 1) {
                const auto named = option_named<MousePattern>(argv[++i]);
                if (!named) return false;
                pattern = *named;
            } else if (arg == "--repeat" && left >= 1) {
                if (!on_off(argv[++i], repeat)) return false;
            } else if (arg == "--timer-slack-ns" && left >= 1) {
                char* end = nullptr;
                timer_slack_ns = std::strtol(argv[++i], &end, 10);
                if (*end != '\0' || timer_slack_ns <= 0) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Builds the sequence through the view, as a user would type it, and sets the settings; false
    // when the editor refused a step (its dialog went to standard error).
    bool apply(AutoClickerApp& app, HeadlessView& view) const {
        for (const Step& step : steps) {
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
        if (view.errors > 0) return false;
        app.settings().cycle_delay.set_text(delay);
        app.settings().mouse_enabled.set(mouse);
        app.settings().mouse_pattern.set(pattern);
        app.settings().repeat.set(repeat);
        return true;
    }
};

constexpr const char* player_usage =
    "usage: %s [--key NAME HOLD]... [--click BUTTON HOLD]... [--delay SECONDS] [--mouse on|off]\n"
    "          [--pattern NAME] [--repeat on|off] [--timer-slack-ns N]\n";

}  // namespace mivora::bench
