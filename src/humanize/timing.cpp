#include "humanize/timing.h"

#include <algorithm>
#include <cmath>

namespace mivora {
namespace {

constexpr double floor_seconds = 0.001;

// A chance typed in percent, as a probability.
double probability(double percent) { return std::clamp(percent, 0.0, 100.0) / 100.0; }

}  // namespace

double gauss_positive(Random& random, double mean, double std) {
    if (!(std > 0)) return std::max(floor_seconds, mean);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const double value = random.normal(mean, std);
        if (value > floor_seconds) return value;
    }
    return std::max(floor_seconds, mean);
}

double Humanizer::humanized_delay(double base) {
    if (!settings_.humanize.get()) return base;
    const double mean = std::max(floor_seconds, settings_.human_delay_mean.get());
    const double std = std::max(0.0, settings_.human_delay_std.get());

    double delay = mean;
    switch (settings_.human_dist.get()) {
    case Distribution::gaussian:
        delay = gauss_positive(random_, mean, std);
        break;
    case Distribution::exponential:
        delay = random_.exponential(1.0 / mean);
        break;
    case Distribution::log_normal:
        if (std > 0) {
            const double cv = std / mean;
            const double sigma2 = std::log1p(cv * cv);
            const double mu = std::log(mean) - 0.5 * sigma2;
            delay = random_.lognormal(mu, std::sqrt(sigma2));
        }
        break;
    }
    delay = std::max(floor_seconds, delay);

    if (random_.uniform01() < probability(settings_.longtail_prob.get())) {
        // The initializer-list form returns values; the two-argument form would return references
        // to the temporaries.
        const auto [lo, hi] = std::minmax({settings_.longtail_min.get(), settings_.longtail_max.get()});
        delay += random_.uniform(lo, hi);
    }
    return delay;
}

double Humanizer::humanized_dwell(double base) {
    if (!settings_.humanize.get() || !(base > 0)) return base;
    const double variation = std::max(0.0, settings_.dwell_variation.get()) / 100.0;
    if (!(variation > 0)) return base;
    return gauss_positive(random_, base, base * variation);
}

double Humanizer::thinking_pause() {
    if (!settings_.humanize.get()) return 0.0;
    const double mean = settings_.thinking_mean.get();
    if (!(mean > 0)) return 0.0;
    return gauss_positive(random_, mean, std::max(0.0, settings_.thinking_std.get()));
}

double Humanizer::maybe_break() {
    if (!settings_.humanize.get()) return 0.0;
    if (random_.uniform01() < probability(settings_.break_prob.get())) {
        const auto [lo, hi] = std::minmax({settings_.break_min.get(), settings_.break_max.get()});
        return random_.uniform(lo, hi);
    }
    return 0.0;
}

}  // namespace mivora
