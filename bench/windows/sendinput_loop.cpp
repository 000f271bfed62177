// mivora_bench_sendinput_loop: the bare minimum a Windows program does to press a key on a schedule,
// as the Windows benchmark's reference. It presses the space bar (the events Mivora sends for it:
// its scan code, with the virtual key), sleeps until the hold has passed since the press was sent,
// releases, and sleeps to the schedule's next deadline. Deadlines are on QueryPerformanceCounter;
// the sleeps are the ones a plain C program uses: Sleep, in whole milliseconds, with the system's
// timer period raised to 1 ms (timeBeginPeriod). A wait is rounded up, so that a hold is never cut
// short, and a late press does not shorten its hold: the wait after the release makes it up.
//
// Usage: mivora_bench_sendinput_loop --count N --hold S --delay S
#include <windows.h>

#include <timeapi.h>  // after windows.h, which it needs

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LARGE_INTEGER frequency;

long long ticks_now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void sleep_until(long long deadline) {
    for (;;) {
        const long long left = deadline - ticks_now();
        if (left <= 0) return;
        const double ms = static_cast<double>(left) * 1000.0 / static_cast<double>(frequency.QuadPart);
        Sleep(static_cast<DWORD>(std::ceil(ms)));
    }
}

bool send_space(bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SPACE;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = KEYEVENTF_SCANCODE | (up ? KEYEVENTF_KEYUP : 0);
    return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    long long count = -1;
    double hold = -1, delay = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--count") == 0) {
            count = std::atoll(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--hold") == 0) {
            hold = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--delay") == 0) {
            delay = std::atof(argv[i + 1]);
        } else {
            count = -1;
            break;
        }
    }
    if (argc != 7 || count < 1 || hold < 0 || delay < 0) {
        std::fprintf(stderr, "usage: %s --count N --hold S --delay S\n", argv[0]);
        return 2;
    }
    QueryPerformanceFrequency(&frequency);
    const auto ticks = [](double seconds) {
        return static_cast<long long>(seconds * static_cast<double>(frequency.QuadPart));
    };
    const long long hold_ticks = ticks(hold), delay_ticks = ticks(delay);

    timeBeginPeriod(1);
    int status = 0;
    long long deadline = 0;  // when the schedule says the current press is due
    for (long long n = 0; n < count; ++n) {
        if (!send_space(false)) {
            std::fprintf(stderr, "sendinput_loop: SendInput refused the press (error %lu)\n", GetLastError());
            status = 1;
            break;
        }
        // The schedule starts once the first press has gone out: a process's first SendInput sets up
        // its input under wine and takes tens of milliseconds, which is no part of the pacing.
        if (n == 0) deadline = ticks_now();
        sleep_until(ticks_now() + hold_ticks);
        deadline += hold_ticks;
        if (!send_space(true)) {
            std::fprintf(stderr, "sendinput_loop: SendInput refused the release (error %lu)\n", GetLastError());
            status = 1;
            break;
        }
        deadline += delay_ticks;
        sleep_until(deadline);
    }
    timeEndPeriod(1);
    return status;
}
