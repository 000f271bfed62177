// mivora_bench_win_witness: the Windows benchmark's independent observer. Low-level keyboard and
// mouse hooks of its own see every key and button event the system processes, from any program,
// and each is written as one line on standard output, stamped with QueryPerformanceCounter in
// nanoseconds on entry to the hook, before anything else is done:
//
//   <nanoseconds> kp|kr|bp|br <key name or button number>
//
// Keys are named "space" and "F12", any other as "vk<virtual key code>"; buttons are 1 (left),
// 2 (middle), 3 (right), 8 and 9 (the side buttons), as on X. A line "# ready <nanoseconds>" comes
// first, once both hooks are in place. Output is flushed whenever the thread's queue runs dry, so
// a reader sees each event soon after it happened. The program ends when its standard input ends
// (the benchmark closes it), writing whatever is left.
//
// Usage: mivora_bench_win_witness
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

FILE* out = stdout;
long long ticks_per_second = 1;

long long stamp_ns() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const long long ticks = now.QuadPart;
    return ticks / ticks_per_second * 1000000000LL + ticks % ticks_per_second * 1000000000LL / ticks_per_second;
}

std::string key_name(DWORD virtual_key) {
    switch (virtual_key) {
        case VK_SPACE:
            return "space";
        case VK_F12:
            return "F12";
        default:
            return "vk" + std::to_string(virtual_key);
    }
}

LRESULT CALLBACK keyboard_hook(int code, WPARAM message, LPARAM data) {
    const long long now = stamp_ns();
    if (code == HC_ACTION) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
        std::fprintf(out, "%lld %s %s\n", now, up ? "kr" : "kp", key_name(key->vkCode).c_str());
    }
    return CallNextHookEx(nullptr, code, message, data);
}

struct ButtonEvent {
    const char* kind = nullptr;  // "bp" or "br"; null for a message that is no button's
    int button = 0;
};

ButtonEvent button_event(WPARAM message, const MSLLHOOKSTRUCT& mouse) {
    switch (message) {
        case WM_LBUTTONDOWN:
            return {"bp", 1};
        case WM_LBUTTONUP:
            return {"br", 1};
        case WM_MBUTTONDOWN:
            return {"bp", 2};
        case WM_MBUTTONUP:
            return {"br", 2};
        case WM_RBUTTONDOWN:
            return {"bp", 3};
        case WM_RBUTTONUP:
            return {"br", 3};
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            return {message == WM_XBUTTONDOWN ? "bp" : "br", HIWORD(mouse.mouseData) == XBUTTON1 ? 8 : 9};
        default:
            return {};  // motion and the wheel are not the benchmark's business
    }
}

LRESULT CALLBACK mouse_hook(int code, WPARAM message, LPARAM data) {
    const long long now = stamp_ns();
    if (code == HC_ACTION) {
        const ButtonEvent event = button_event(message, *reinterpret_cast<const MSLLHOOKSTRUCT*>(data));
        if (event.kind) std::fprintf(out, "%lld %s %d\n", now, event.kind, event.button);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// Sets `done` when standard input ends.
DWORD WINAPI watch_input(void* done) {
    char buffer[256];
    DWORD got = 0;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    SetEvent(static_cast<HANDLE>(done));
    return 0;
}

struct Hook {
    HHOOK handle;
    ~Hook() {
        if (handle) UnhookWindowsHookEx(handle);
    }
};

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: mivora_bench_win_witness (ends when its standard input ends)\n");
        return 2;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticks_per_second = frequency.QuadPart;
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

    // The hooks are called on this thread, between its waits for messages: it does nothing else.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    const HINSTANCE self = GetModuleHandleW(nullptr);
    const Hook keys{SetWindowsHookExW(WH_KEYBOARD_LL, keyboard_hook, self, 0)};
    const Hook buttons{SetWindowsHookExW(WH_MOUSE_LL, mouse_hook, self, 0)};
    if (!keys.handle || !buttons.handle) {
        std::fprintf(stderr, "witness: cannot install the low-level hooks (error %lu)\n", GetLastError());
        return 1;
    }
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE watcher = done ? CreateThread(nullptr, 0, watch_input, done, 0, nullptr) : nullptr;
    if (!watcher) {
        std::fprintf(stderr, "witness: cannot watch standard input (error %lu)\n", GetLastError());
        return 1;
    }
    std::fprintf(out, "# ready %lld\n", stamp_ns());
    std::fflush(out);

    for (;;) {
        if (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) break;
        // Taking the messages calls the hooks that are due.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        std::fflush(out);
    }
    std::fflush(out);
    CloseHandle(watcher);
    CloseHandle(done);
    return 0;
}
