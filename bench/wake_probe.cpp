// mivora_bench_wake_probe: how late this machine wakes a plain sleeping thread, the floor under any
// timing figure of the benchmark. It sleeps to absolute deadlines on CLOCK_MONOTONIC, one period
// apart, and prints the lateness of the wake-ups in microseconds: "p50 <us> p99 <us> max <us>".
// Usage: mivora_bench_wake_probe --period-ms P --count N [--slack-ns S]
//   --count 0: until SIGTERM or SIGINT, to watch the machine beside another measurement.
//   --slack-ns: the thread's timer slack (prctl PR_SET_TIMERSLACK); the kernel's default is 50 us.
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stop_requested = 0;

void on_signal(int) {
    stop_requested = 1;
}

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
    if (period_ms <= 0 || count < 0 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s --period-ms P --count N [--slack-ns S]\n", argv[0]);
        return 2;
    }
    if (slack_ns > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_ns), 0, 0, 0);
    struct sigaction action {};
    action.sa_handler = on_signal;  // no SA_RESTART: the sleep must end on the signal
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const long long period = static_cast<long long>(period_ms * 1e6);
    std::vector<long long> late;
    late.reserve(count > 0 ? static_cast<std::size_t>(count) : 4096);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long deadline = ns_of(now);
    for (long i = 0; (count == 0 || i < count) && !stop_requested; ++i) {
        deadline += period;
        const timespec target = ts_of(deadline);
        int status = 0;
        while ((status = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr)) == EINTR &&
               !stop_requested) {
        }
        if (status != 0) break;
        clock_gettime(CLOCK_MONOTONIC, &now);
        late.push_back(ns_of(now) - deadline);
    }
    if (late.empty()) late.push_back(0);
    std::sort(late.begin(), late.end());
    std::printf("p50 %.1f p99 %.1f max %.1f\n", at(late, 50), at(late, 99), at(late, 100));
    return 0;
}
