#include "humanize/random.h"

#include <array>
#include <cmath>
#include <limits>

namespace mivora {
namespace {

std::mt19937_64 seeded_from_device() {
    std::random_device device;
    std::array<std::uint32_t, 8> words{};
    for (auto& w : words) w = device();
    std::seed_seq seq(words.begin(), words.end());
    return std::mt19937_64(seq);
}

}  // namespace

Random::Random() : engine_(seeded_from_device()) {}
Random::Random(std::uint64_t seed) : engine_(seed) {}

Random& Random::process() {
    static Random instance;
    return instance;
}

double Random::uniform01() {
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

double Random::uniform(double a, double b) { return a + (b - a) * uniform01(); }

std::int64_t Random::uniform_int(std::int64_t lo, std::int64_t hi) {
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
}

double Random::normal(double mean, double stddev) {
    std::lock_guard lock(mutex_);
    return std::normal_distribution<double>(mean, stddev)(engine_);
}

double Random::exponential(double rate) {
    if (!(rate > 0)) return std::numeric_limits<double>::infinity();
    std::lock_guard lock(mutex_);
    return std::exponential_distribution<double>(rate)(engine_);
}

double Random::lognormal(double mu, double sigma) { return std::exp(normal(mu, sigma)); }

}  // namespace mivora
