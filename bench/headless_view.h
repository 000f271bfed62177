#pragma once

#include "frontend/views.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace mivora::bench {

// The window's stand-in for the benchmark player: it holds the texts the editor reads, keeps the
// rows, and reports every change of the run look on standard output ("look RUNNING <ns>") so the
// benchmark can tell when a run has started or stopped. Dialogs go to standard error.
class HeadlessView final : public MainView {
public:
    std::string key_name;
    std::string key_hold = "0.1";
    MouseButton click = MouseButton::left;
    std::string click_hold = "0.1";
    std::vector<std::string> rows;
    int errors = 0;

    std::string key_name_text() override { return key_name; }
    std::string key_hold_text() override { return key_hold; }
    MouseButton click_button() override { return click; }
    std::string click_hold_text() override { return click_hold; }
    void clear_rows() override { rows.clear(); }
    void append_row(const std::string& text) override { rows.push_back(text); }
    std::optional<std::size_t> selected_row() override { return std::nullopt; }
    void select_row(std::size_t) override {}
    void show_error(const std::string& title, const std::string& message) override {
        ++errors;
        std::fprintf(stderr, "error: %s: %s\n", title.c_str(), message.c_str());
    }
    void show_run_state(RunState state) override {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
        std::printf("look %s %lld\n", state == RunState::running ? "RUNNING" : "STOPPED", static_cast<long long>(ns.count()));
        std::fflush(stdout);
    }
    void show_warning(const std::string& title, const std::string& message) override {
        std::fprintf(stderr, "warning: %s: %s\n", title.c_str(), message.c_str());
    }
    // Problems already reach standard output and standard error through the problem log.
    void show_problem(const std::string&) override {}
};

}  // namespace mivora::bench
