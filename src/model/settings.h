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
    BoolSetting mouse_enabled{true};
    PatternSetting mouse_pattern{MousePattern::random};
    IntSetting mouse_speed{15};
    IntSetting mouse_radius{100};
    NumberSetting cycle_delay{0.1};
    BoolSetting repeat{true};
    BoolSetting humanize{false};
    DistributionSetting human_dist{Distribution::gaussian};
    NumberSetting human_delay_mean{0.15};
    NumberSetting human_delay_std{0.05};
    NumberSetting dwell_variation{25.0};
    NumberSetting thinking_mean{0.4};
    NumberSetting thinking_std{0.15};
    NumberSetting longtail_prob{3.0};
    NumberSetting longtail_min{0.5};
    NumberSetting longtail_max{2.0};
    NumberSetting break_prob{5.0};
    NumberSetting break_min{3.0};
    NumberSetting break_max{8.0};
};

}  // namespace mivora
