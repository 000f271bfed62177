#pragma once

#include "model/settings.h"
#include "humanize/random.h"

namespace mivora {

// A normal draw above 0.001 s; falls back to max(0.001, mean) when std <= 0 or 100 draws fail.
double gauss_positive(Random& random, double mean, double std);

// The human-like timing models. Each reads its settings at the call; with humanize off they
// give the fixed values: delay = base, dwell = base, thinking pause = 0, break = 0.
class Humanizer {
public:
    Humanizer(const Settings& settings, Random& random) : settings_(settings), random_(random) {}

    double humanized_delay(double base);  // base: the value of cycle_delay
    double humanized_dwell(double base);  // base: the action's base_duration
    double thinking_pause();
    double maybe_break();

private:
    const Settings& settings_;
    Random& random_;
};

}  // namespace mivora
