#pragma once

#include "model/options.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace mivora {

// Settings are written by their widgets on the UI thread and read by the workers at each use.
// Every read returns the latest complete value.

// A switch or a slider value: one atomic word, so reads never tear.
template <class T>
class AtomicSetting {
public:
    explicit AtomicSetting(T initial) : value_(initial) {}
    T get() const { return value_.load(std::memory_order_relaxed); }
    void set(T v) { value_.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

using BoolSetting = AtomicSetting<bool>;
using IntSetting = AtomicSetting<int>;
using PatternSetting = AtomicSetting<MousePattern>;
using DistributionSetting = AtomicSetting<Distribution>;

// A number typed into an entry field. It keeps the text as typed; its value is the last text that
// read as a number, so a field that momentarily holds "" or "abc" keeps its previous number.
class NumberSetting {
public:
    explicit NumberSetting(double initial);
    double get() const { return value_.load(std::memory_order_relaxed); }
    std::string text() const;
    void set_text(std::string text);

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::atomic<double> value_;
};

// How a default number is first shown in its field: the shortest text that reads back as the
// same double, with one decimal for whole numbers ("25.0", "0.15").
std::string default_number_text(double value);

struct Settings {
    BoolSetting mouse_enabled_var{true};
    PatternSetting mouse_pattern_var{MousePattern::random};
    IntSetting mouse_speed_var{15};
    IntSetting mouse_radius_var{100};
    NumberSetting cycle_delay_var{0.1};
    BoolSetting repeat_var{true};
    BoolSetting humanize_var{false};
    DistributionSetting human_dist_var{Distribution::gaussian};
    NumberSetting human_delay_mean_var{0.15};
    NumberSetting human_delay_std_var{0.05};
    NumberSetting dwell_variation_var{25.0};
    NumberSetting thinking_mean_var{0.4};
    NumberSetting thinking_std_var{0.15};
    NumberSetting longtail_prob_var{3.0};
    NumberSetting longtail_min_var{0.5};
    NumberSetting longtail_max_var{2.0};
    NumberSetting break_prob_var{5.0};
    NumberSetting break_min_var{3.0};
    NumberSetting break_max_var{8.0};
};

}  // namespace mivora
