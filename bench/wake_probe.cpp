// mivora_bench_wake_probe: how late this machine wakes a plain sleeping thread, the floor under any
// timing figure of the benchmark. It sleeps to absolute deadlines on CLOCK_MONOTONIC, one period
// apart, and prints the lateness of the wake-ups in microseconds: "p50 <us> p99 <us> max <us>".
// Usage: mivora_bench_wake_probe --period-ms P --count N [--slack-ns S]
//   --slack-ns: the thread's timer slack (prctl PR_SET_TIMERSLACK); the kernel's default is 50 us.
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long long ns_of(const timespec& ts) {
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

timespec ts_of(long long ns) {
    return {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
}

double at(const std::vector<long long>& sorted, double p) {
    const std::size_t i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    return static_cast<double>(sorted[std::min(i, sorted.size() - 1)]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    double period_ms = 0;
    long count = 0;
    long slack_ns = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--period-ms")
            period_ms = std::atof(argv[i + 1]);
        else if (arg == "--count")
            count = std::atol(argv[i + 1]);
        else if (arg == "--slack-ns")
            slack_ns = std::atol(argv[i + 1]);
    }
    if (period_ms <= 0 || count <= 0 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s --period-ms P --count N [--slack-ns S]\n", argv[0]);
        return 2;
    }
    if (slack_ns > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_ns), 0, 0, 0);

    const long long period = static_cast<long long>(period_ms * 1e6);
    std::vector<long long> late;
    late.reserve(static_cast<std::size_t>(count));
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long deadline = ns_of(now);
    for (long i = 0; i < count; ++i) {
        deadline += period;
        const timespec target = ts_of(deadline);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) != 0) {
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
        late.push_back(ns_of(now) - deadline);
    }
    std::sort(late.begin(), late.end());
    std::printf("p50 %.1f p99 %.1f max %.1f\n", at(late, 50), at(late, 99), at(late, 100));
    return 0;
}
