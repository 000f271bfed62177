// mivora_bench_stop_signal_waits: how long the stop signal's short timed waits really take on
// Windows, where a wait on the system tick would stretch a 2 ms hold to about 15.6 ms. The player's
// holds and delays are these waits. Prints min, median, p99 and max for a few lengths and whether
// the goal was met; run by bench/windows/run under wine.
//
// Usage: mivora_bench_stop_signal_waits [--waits N]
#include "engine/stop_signal.h"
#include "platform/windows/precise_wait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Ms = std::chrono::duration<double, std::milli>;

double at(const std::vector<double>& sorted, double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    int waits = 200;
    if (argc == 3 && std::strcmp(argv[1], "--waits") == 0) {
        waits = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--waits N]\n", argv[0]);
        return 2;
    }
    if (waits < 2) waits = 2;

    mivora::StopSignal signal{mivora::win::WinPreciseWait().make_flag()};  // as the Windows application makes it
    double median_2ms = 0;
    std::printf("| wait (ms) | waits | min | median | p99 | max (ms) |\n|---:|---:|---:|---:|---:|---:|\n");
    for (const double length : {0.001, 0.002, 0.005, 0.010}) {
        std::vector<double> took;
        took.reserve(static_cast<std::size_t>(waits));
        for (int i = 0; i < waits; ++i) {
            const auto start = mivora::Clock::now();
            if (signal.wait_for(length)) {
                std::fprintf(stderr, "the signal was set, which nothing does\n");
                return 1;
            }
            took.push_back(Ms(mivora::Clock::now() - start).count());
        }
        std::sort(took.begin(), took.end());
        std::printf("| %.0f | %d | %.3f | %.3f | %.3f | %.3f |\n", length * 1000, waits, took.front(), at(took, 0.5),
                    at(took, 0.99), took.back());
        if (length == 0.002) median_2ms = at(took, 0.5);
    }
    // Well under the 15.6 ms tick: the wait is on a precise timer, not on the tick.
    const bool met = median_2ms < 12.0;
    std::printf("\nGoal: a 2 ms wait's median under 12 ms: %.3f ms, %s\n", median_2ms, met ? "met" : "MISSED");
    return 0;
}
