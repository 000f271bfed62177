// Stops the real mivora.exe at random moments of its runs, under wine, and checks that nothing stays
// down: the Windows counterpart of tests/reliability/random_stops.py.
//
// It starts mivora.exe, builds a random sequence through the window's controls with window messages
// (key actions and clicks, holds of 0 s, 0.05 s to --max-hold and infinite; mouse emulation off),
// puts a window of its own in front, starts a run with F12 typed on the X server and, after a
// random wait, stops it in one of the chosen ways:
//
//   f12        F12 typed on the X server again; mivora.exe runs on and the next stop starts a run
//   close      the window's close command (WM_SYSCOMMAND SC_CLOSE: its close box, Alt+F4)
//   wm_close   WM_CLOSE posted by another program
//   terminate  TerminateProcess, as Task Manager's "End task" on a program that does not answer
//   crash      an access violation in a thread of mivora.exe (CreateRemoteThread at address 1)
//
// After every stop, low-level keyboard and mouse hooks of this program's own, and the system's key
// state (GetAsyncKeyState), must show nothing down within 5 s. A close ends mivora.exe with status
// 0; any ending leaves no guardian behind.
//
//   mivora_random_stops.exe [--stops N] [--seed S] [--kinds f12,close,...] [--max-hold S]
//                           [--max-wait S] [--report FILE] [--verbose]
//
// The failures and the figures go to standard output and, with --report, to FILE as well: under
// wine the processes it starts share its standard streams, and a crash's backtrace can bury them.
//
// Exit status: 0 when every stop left nothing down, 1 otherwise, 2 when the harness itself failed.
#include "../hook_recorder.h"
#include "mivora_process.h"
#include "mivora_window.h"
#include "target_window.h"
#include "ui/win32/control_ids.h"
#include "x_keyboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace mivora::win::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto patience = 30s;

// Harness failures (a window that never shows, xdotool missing): not a finding about Mivora.
struct HarnessError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed into the key-name box. Alt is left out: a lone Alt press and release puts the window in
// front into its menu mode, and the keys after it would then pick from the window's system menu
// (Close among them) instead of reaching it. Lock keys are left out because their state outlives
// a stop by design.
const std::vector<std::wstring> key_names = {L"a",    L"z",  L"5",     L"space", L"enter", L"tab", L"shift",
                                             L"ctrl", L"down", L"f5", L"A",     L"%",     L"f13", L"f20"};
const std::vector<std::wstring> buttons = {L"Left", L"Right", L"Middle"};
const std::vector<std::string> all_kinds = {"f12", "close", "wm_close", "terminate", "crash"};

struct Options {
    int stops = 60;
    unsigned seed = 0;
    bool seeded = false;
    std::vector<std::string> kinds = all_kinds;
    double max_hold = 3.0;
    double max_wait = 3.0;
    std::string report;
    bool verbose = false;
};

// Standard output, and the report file when there is one.
class Output {
public:
    void open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        if (file_ == nullptr) throw std::invalid_argument("cannot write " + path);
    }
    ~Output() {
        if (file_ != nullptr) std::fclose(file_);
    }
    void line(const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        if (file_ != nullptr) {
            std::fprintf(file_, "%s\n", text.c_str());
            std::fflush(file_);
        }
    }

private:
    std::FILE* file_ = nullptr;
};

Output output;

struct Action {
    bool key;
    std::wstring what;
    std::wstring hold;
};

std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

std::string describe(const std::vector<Action>& actions) {
    std::string text;
    for (const Action& a : actions) {
        if (!text.empty()) text += ", ";
        text += (a.key ? "key " : "click ") + narrow(a.what) + " " + narrow(a.hold);
    }
    return "[" + text + "]";
}

std::wstring random_hold(std::mt19937& rng, double max_hold) {
    const double draw = std::uniform_real_distribution<double>(0, 1)(rng);
    if (draw < 0.2) return L"0";
    if (draw < 0.45) return L"inf";
    wchar_t text[32];
    swprintf(text, 32, L"%.2f", std::uniform_real_distribution<double>(0.05, max_hold)(rng));
    return text;
}

std::vector<Action> random_sequence(std::mt19937& rng, double max_hold) {
    std::vector<Action> actions(std::uniform_int_distribution<int>(1, 3)(rng));
    for (Action& a : actions) {
        a.key = std::uniform_real_distribution<double>(0, 1)(rng) < 0.65;
        const auto& names = a.key ? key_names : buttons;
        a.what = names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(rng)];
        a.hold = random_hold(rng, max_hold);
    }
    return actions;
}

std::string key_name(DWORD vk) {
    char text[16];
    std::snprintf(text, sizeof text, "vk 0x%02lX", static_cast<unsigned long>(vk));
    return text;
}

// What the hooks saw down, key by key and button by button. The hooks are renewed before every
// stop: under wine the hook of a killed process stays at the head of the chain and keeps every hook
// installed before it from being called again, and Mivora renews its own hook now and then, so only
// a hook installed after Mivora's latest one is sure to see what follows its end. The old hooks stay
// until the new ones are in, and their events are folded in first: an event both saw is applied
// twice in a row, which changes nothing.
class DownTracker {
public:
    DownTracker() : recorder_(std::make_unique<HookRecorder>()) {
        if (!recorder_->keyboard_hooked() || !recorder_->mouse_hooked()) throw HarnessError("cannot install the hooks");
    }

    void renew() {
        auto fresh = std::make_unique<HookRecorder>();
        if (!fresh->keyboard_hooked() || !fresh->mouse_hooked()) throw HarnessError("cannot install the hooks");
        fold(*recorder_, base_);
        recorder_ = std::move(fresh);
    }

    // What is down now, by the hooks: "vk 0x41", "left button"; empty when nothing is.
    std::vector<std::string> down() const {
        std::map<std::string, bool> state = base_;
        fold(*recorder_, state);
        std::vector<std::string> names;
        for (const auto& [name, is_down] : state)
            if (is_down) names.push_back(name);
        return names;
    }

    // Forgets what was seen down, after the test released it by hand.
    void reset() {
        base_.clear();
        recorder_->clear();
    }

private:
    static void fold(HookRecorder& recorder, std::map<std::string, bool>& state) {
        for (const HookedKey& k : recorder.wait_for_keys(0, 0ms)) state[key_name(k.vk)] = !k.up();
        for (const HookedMouse& m : recorder.wait_for_mouse(0, 0ms)) {
            switch (m.message) {
                case WM_LBUTTONDOWN: state["left button"] = true; break;
                case WM_LBUTTONUP: state["left button"] = false; break;
                case WM_RBUTTONDOWN: state["right button"] = true; break;
                case WM_RBUTTONUP: state["right button"] = false; break;
                case WM_MBUTTONDOWN: state["middle button"] = true; break;
                case WM_MBUTTONUP: state["middle button"] = false; break;
                case WM_XBUTTONDOWN: state["x button " + std::to_string(HIWORD(m.flags))] = true; break;
                default: break;
            }
        }
    }

    std::unique_ptr<HookRecorder> recorder_;
    std::map<std::string, bool> base_;
};

// The virtual keys the system's key state has down (buttons included); the toggle bit is ignored.
std::vector<int> keys_down() {
    std::vector<int> down;
    for (int vk = 1; vk < 255; ++vk)
        if (GetAsyncKeyState(vk) & 0x8000) down.push_back(vk);
    return down;
}

// Lets go of whatever is still down, so that the next stop is judged on its own.
void release_everything() {
    for (int vk : keys_down()) {
        INPUT input{};
        if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = vk == VK_LBUTTON ? MOUSEEVENTF_LEFTUP
                               : vk == VK_RBUTTON ? MOUSEEVENTF_RIGHTUP
                                                  : MOUSEEVENTF_MIDDLEUP;
        } else {
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = static_cast<WORD>(vk);
            input.ki.dwFlags = KEYEVENTF_KEYUP;
        }
        SendInput(1, &input, sizeof input);
    }
}

std::wstring mivora_exe() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path, length);
    return self.substr(0, self.find_last_of(L"\\/") + 1) + MIVORA_EXE_FROM_TESTS;
}

// An access violation in a new thread of the process: its code jumps to address 1. Nothing of
// Mivora's runs after it; Windows (here wine) ends the process as it does on any unhandled fault.
bool crash(HANDLE process) {
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(1), nullptr, 0,
                                       nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    return true;
}

class Tally {
public:
    explicit Tally(const std::vector<std::string>& kinds) {
        for (const auto& k : kinds) by_kind_[k] = 0;
    }

    int total() const { return total_; }
    void count(const std::string& kind, bool during_hold) {
        ++by_kind_[kind];
        ++total_;
        if (during_hold) ++during_hold_;
    }
    void toggle() { ++toggles_; }
    void session() { ++sessions_; }
    void fail(const std::string& kind, const std::vector<Action>& actions, const std::string& what) {
        ++failures_;
        output.line("  FAIL stop " + std::to_string(total_) + " (" + kind + ", sequence " + describe(actions) +
                    "): " + what);
    }
    bool failed() const { return failures_ > 0; }

    std::string summary() const {
        std::ostringstream out;
        out << "stops " << total_ << " (";
        bool first = true;
        for (const auto& [kind, n] : by_kind_) {
            out << (first ? "" : ", ") << kind << " " << n;
            first = false;
        }
        out << "), during a hold " << during_hold_ << ", F12 toggles " << toggles_ << ", mivora processes "
            << sessions_ << ", stuck or failed " << failures_;
        return out.str();
    }

private:
    std::map<std::string, int> by_kind_;
    int total_ = 0;
    int during_hold_ = 0;
    int toggles_ = 0;
    int sessions_ = 0;
    int failures_ = 0;
};

class Harness {
public:
    explicit Harness(const Options& options) : options_(options), rng_(options.seed), tally_(options.kinds) {
        if (target_.handle() == nullptr) throw HarnessError("cannot open the test's own window");
    }

    const Tally& run() {
        while (tally_.total() < options_.stops) session();
        return tally_;
    }

private:
    void type_f12() {
        std::string problem;
        if (!type_on_x_server("F12", TargetWindow::title, problem)) throw HarnessError(problem);
        tally_.toggle();
    }

    bool status_is(const MivoraWindow& window, const wchar_t* status) {
        return eventually([&] { return window.text(ids::status_label) == status; }, patience);
    }

    // One mivora.exe: its sequence, then runs stopped by F12 until a stop that ends it.
    void session() {
        tally_.session();
        const std::vector<Action> actions = random_sequence(rng_, options_.max_hold);
        MivoraProcess mivora(mivora_exe());
        if (!mivora.started()) throw HarnessError("cannot start mivora.exe: " + mivora.problem());
        HWND main = mivora.wait_for_main_window(patience);
        if (main == nullptr) throw HarnessError("mivora.exe showed no window");
        const MivoraWindow window(main);
        for (const Action& a : actions) {
            const bool added = a.key ? window.add_key(a.what, a.hold) : window.add_click(a.what, a.hold);
            if (!added) throw HarnessError("cannot add " + describe({a}) + " through the window");
        }
        if (!window.keep_the_cursor_still()) throw HarnessError("cannot turn mouse emulation off");
        // Mivora's F12 hook is in since before its window showed: these hooks come after it.
        DownTracker tracker;
        if (!eventually([&] { return mivora.guardian_id() != 0; }, patience)) {
            tally_.fail("start", actions, "no guardian process");
        }
        const DWORD guardian = mivora.guardian_id();

        bool ended = false;
        while (!ended && tally_.total() < options_.stops) {
            // The run's keys go to the test's window and its clicks land on it.
            if (!target_.bring_forward()) throw HarnessError("the test's window did not come to the front");
            type_f12();
            if (!status_is(window, L"RUNNING")) {
                tally_.fail("start", actions, "F12 did not start a run: " + narrow(window.text(ids::status_label)));
                // Reported, and a new mivora.exe tries again; a harness whose F12 keeps missing
                // would otherwise never reach its count.
                if (++failed_starts_ == 3) throw HarnessError("F12 did not start a run three times");
                return;
            }
            std::this_thread::sleep_for(
                std::chrono::duration<double>(std::uniform_real_distribution<double>(0, options_.max_wait)(rng_)));
            ended = stop(mivora, window, tracker, guardian, actions);
        }
        if (options_.verbose) {
            output.line("session " + describe(actions) + ": " + std::to_string(tally_.total()) + " stops so far");
        }
    }

    // Stops the run one way and checks; returns whether mivora.exe has ended.
    bool stop(MivoraProcess& mivora, const MivoraWindow& window, DownTracker& tracker, DWORD guardian,
              const std::vector<Action>& actions) {
        const std::string kind =
            options_.kinds[std::uniform_int_distribution<std::size_t>(0, options_.kinds.size() - 1)(rng_)];
        tracker.renew();
        tally_.count(kind, !tracker.down().empty() || !keys_down().empty());

        bool ending = true;
        bool done = true;
        if (kind == "f12") {
            ending = false;
            type_f12();
            if (!status_is(window, L"STOPPED"))
                tally_.fail(kind, actions, "F12 did not stop the run: " + narrow(window.text(ids::status_label)));
        } else if (kind == "close") {
            done = PostMessageW(window.handle(), WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
        } else if (kind == "wm_close") {
            done = PostMessageW(window.handle(), WM_CLOSE, 0, 0) != 0;
        } else if (kind == "terminate") {
            done = TerminateProcess(mivora.handle(), 9) != 0;
        } else if (kind == "crash") {
            done = crash(mivora.handle());
        }
        if (!done) throw HarnessError(kind + ": cannot reach mivora.exe (error " + std::to_string(GetLastError()) + ")");

        if (ending) {
            DWORD status = 0;
            if (!mivora.wait_for_exit(patience, status)) {
                tally_.fail(kind, actions, "mivora.exe did not end within 30 s");
                return true;
            }
            const bool clean = kind == "close" || kind == "wm_close";
            if (clean && status != 0) tally_.fail(kind, actions, "exit status " + std::to_string(status) + ", expected 0");
            if (kind == "terminate" && status != 9) tally_.fail(kind, actions, "exit status " + std::to_string(status));
            if (kind == "crash" && status == 0) tally_.fail(kind, actions, "a crash reported exit status 0");
            if (guardian != 0 && !eventually([&] { return process_gone(guardian); }, 10s))
                tally_.fail(kind, actions, "the guardian outlived mivora.exe");
        }

        if (!eventually([&] { return tracker.down().empty() && keys_down().empty(); }, 5s)) {
            std::string what = "still down after the stop:";
            for (const std::string& name : tracker.down()) what.append(" ").append(name).append(" (hooks)");
            for (int vk : keys_down()) what.append(" ").append(key_name(static_cast<DWORD>(vk))).append(" (key state)");
            tally_.fail(kind, actions, what);
            release_everything();
            tracker.reset();
        }
        return ending;
    }

    const Options& options_;
    int failed_starts_ = 0;
    std::mt19937 rng_;
    Tally tally_;
    TargetWindow target_;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--stops") {
            o.stops = std::stoi(value());
        } else if (arg == "--seed") {
            o.seed = static_cast<unsigned>(std::stoul(value()));
            o.seeded = true;
        } else if (arg == "--kinds") {
            o.kinds = split(value());
            for (const auto& k : o.kinds)
                if (std::find(all_kinds.begin(), all_kinds.end(), k) == all_kinds.end())
                    throw std::invalid_argument("unknown stop kind: " + k);
            if (o.kinds.empty()) throw std::invalid_argument("no stop kinds");
        } else if (arg == "--max-hold") {
            o.max_hold = std::stod(value());
        } else if (arg == "--max-wait") {
            o.max_wait = std::stod(value());
        } else if (arg == "--report") {
            o.report = value();
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            throw std::invalid_argument("unknown argument: " + arg);
        }
    }
    if (!o.seeded) o.seed = std::random_device{}();
    return o;
}

}  // namespace
}  // namespace mivora::win::test

int main(int argc, char** argv) {
    using namespace mivora::win::test;
    Options options;
    try {
        options = parse(argc, argv);
        if (!options.report.empty()) output.open(options.report);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mivora_random_stops: %s\n", e.what());
        return 2;
    }
    const auto started = Clock::now();
    try {
        Harness harness(options);
        const Tally& tally = harness.run();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
        output.line(tally.summary() + "; seed " + std::to_string(options.seed) + ", " + std::to_string(seconds) + " s");
        return tally.failed() ? 1 : 0;
    } catch (const HarnessError& e) {
        output.line("mivora_random_stops: " + std::string(e.what()) + " (seed " + std::to_string(options.seed) + ")");
        return 2;
    }
}
