#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace mivora {

// A pseudo-random source safe to share between threads. The process uses one, seeded from
// std::random_device; tests make their own with a fixed seed.
class Random {
public:
    Random();  // seeded from std::random_device
    explicit Random(std::uint64_t seed);

    static Random& process();

    double uniform01();                                      // [0, 1)
    double uniform(double a, double b);                      // a + (b - a) * uniform01()
    std::int64_t uniform_int(std::int64_t lo, std::int64_t hi);  // both ends included, lo <= hi
    double normal(double mean, double stddev);               // stddev > 0
    double exponential(double rate);                         // mean 1/rate; rate <= 0 gives infinity
    double lognormal(double mu, double sigma);               // exp(normal(mu, sigma))

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace mivora
