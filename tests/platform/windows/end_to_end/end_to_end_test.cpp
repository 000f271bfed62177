// mivora.exe as a user runs it, under wine on an X server: its window set up through its controls,
// F12 typed on the X server while another application's window has the focus, the keys and clicks
// of the run seen by that application's low-level hooks, and what happens to a key held when
// Mivora is ended.
#include "../hook_recorder.h"
#include "mivora_process.h"
#include "mivora_window.h"
#include "model/build_info.h"
#include "platform/windows/injection.h"
#include "target_window.h"
#include "ui/win32/control_ids.h"
#include "x_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace mivora::win::test {
namespace {

using namespace std::chrono_literals;

// Generous: wine on a loaded machine starts a process in seconds, not milliseconds.
constexpr auto patience = 30s;

// The keys the tests play, and their scan codes on a keyboard (set 1).
constexpr DWORD key_a = 'A';
constexpr DWORD scan_a = 0x1E;
constexpr DWORD key_b = 'B';
constexpr DWORD scan_b = 0x30;

std::wstring mivora_exe() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path, length);
    return self.substr(0, self.find_last_of(L"\\/") + 1) + MIVORA_EXE_FROM_TESTS;
}

bool down(int virtual_key) {
    return (GetAsyncKeyState(virtual_key) & 0x8000) != 0;
}

std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

std::vector<HookedKey> keys_of(const std::vector<HookedKey>& keys, DWORD vk) {
    std::vector<HookedKey> found;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(found), [&](const HookedKey& k) { return k.vk == vk; });
    return found;
}

std::size_t presses(const std::vector<HookedKey>& keys) {
    return std::count_if(keys.begin(), keys.end(), [](const HookedKey& k) { return !k.up(); });
}

std::size_t messages(const std::vector<HookedMouse>& mouse, WPARAM message) {
    return std::count_if(mouse.begin(), mouse.end(), [&](const HookedMouse& m) { return m.message == message; });
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hook.keyboard_hooked() && hook.mouse_hooked());
        ASSERT_NE(target.handle(), nullptr);
        ASSERT_TRUE(eventually([] { return !down(key_a) && !down(key_b) && !down(VK_LBUTTON); }, patience));
    }

    // A failed case must not leave the next one, or the machine, a key held.
    void TearDown() override {
        mivora.reset();
        for (WORD key : {WORD(key_a), WORD(key_b)}) {
            if (down(key)) send_untagged_key(key, true);
        }
        if (down(VK_LBUTTON)) {
            INPUT up{};
            up.type = INPUT_MOUSE;
            up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(1, &up, sizeof up);
        }
    }

    // Starts mivora.exe and waits for its window; the window's handle, or nullptr with the test
    // failed.
    MivoraWindow start_mivora() {
        mivora = std::make_unique<MivoraProcess>(mivora_exe());
        EXPECT_TRUE(mivora->started()) << narrow(mivora_exe()) << ": " << mivora->problem();
        if (!mivora->started()) return MivoraWindow(nullptr);
        HWND main = mivora->wait_for_main_window(patience);
        EXPECT_NE(main, nullptr) << "mivora.exe showed no window";
        return MivoraWindow(main);
    }

    void type_f12() {
        std::string problem;
        ASSERT_TRUE(type_on_x_server("F12", TargetWindow::title, problem)) << problem;
    }

    // Whether the hook saw `count` F12 presses typed on the X server: as a keyboard's, not injected.
    bool saw_f12_typed(HookRecorder& recorder, std::size_t count) {
        return eventually(
            [&] {
                const auto f12 = keys_of(recorder.wait_for_keys(0, 0ms), VK_F12);
                const auto typed = std::count_if(
                    f12.begin(), f12.end(), [](const HookedKey& k) { return !k.up() && !(k.flags & LLKHF_INJECTED); });
                return static_cast<std::size_t>(typed) >= count;
            },
            patience);
    }

    bool status_is(const MivoraWindow& window, const std::wstring& status) {
        return eventually([&] { return window.text(ids::status_label) == status; }, patience);
    }

    HookRecorder hook;
    TargetWindow target;
    std::unique_ptr<MivoraProcess> mivora;
};

TEST_F(EndToEnd,
       f12_typed_in_another_window_starts_a_run_whose_keys_and_clicks_reach_it_and_stops_it_with_nothing_held) {
    MivoraWindow window = start_mivora();
    ASSERT_NE(window.handle(), nullptr);
    std::vector<wchar_t> title(64);
    GetWindowTextW(window.handle(), title.data(), static_cast<int>(title.size()));
    EXPECT_EQ(narrow(title.data()), "Mivora v" + std::string(APP_VERSION));
    // Mivora's guardian is mivora.exe itself, and it shows no window of its own.
    EXPECT_TRUE(eventually([&] { return mivora->guardian_id() != 0; }, patience)) << "no guardian process";
    EXPECT_EQ(mivora_main_windows(), 1);

    ASSERT_TRUE(window.add_key(L"a", L"0.05")) << "Add Key did not add a: " << window.sequence_length() << " rows";
    ASSERT_TRUE(window.add_click(L"Left", L"0.05")) << "Add Click did not add Left";
    ASSERT_TRUE(window.keep_the_cursor_still());
    ASSERT_EQ(narrow(window.text(ids::status_label)), "STOPPED");

    ASSERT_TRUE(target.bring_forward()) << "the test window did not come to the front";
    const RECT area = target.screen_rect();
    hook.clear();
    type_f12();
    ASSERT_TRUE(saw_f12_typed(hook, 1)) << "the X server's F12 never reached the hooks";
    ASSERT_TRUE(status_is(window, L"RUNNING")) << narrow(window.text(ids::status_label));

    // Two whole rounds of the sequence.
    ASSERT_TRUE(eventually(
        [&] {
            return presses(keys_of(hook.wait_for_keys(0, 0ms), key_a)) >= 2 &&
                   messages(hook.wait_for_mouse(0, 0ms), WM_LBUTTONUP) >= 2;
        },
        patience))
        << "the run's keys and clicks did not reach the hooks";

    type_f12();
    ASSERT_TRUE(saw_f12_typed(hook, 2));
    ASSERT_TRUE(status_is(window, L"STOPPED")) << narrow(window.text(ids::status_label));
    EXPECT_TRUE(eventually([] { return !down(key_a) && !down(VK_LBUTTON); }, patience)) << "left held after F12";

    // Every a the hook saw is Mivora's, by scan code, released as often as pressed, and ends up.
    const auto a = keys_of(hook.wait_for_keys(0, 0ms), key_a);
    ASSERT_FALSE(a.empty());
    for (const HookedKey& k : a) {
        EXPECT_EQ(k.scan, scan_a);
        EXPECT_TRUE(k.flags & LLKHF_INJECTED);
        EXPECT_FALSE(k.flags & LLKHF_EXTENDED);
        EXPECT_EQ(bool(k.flags & LLKHF_UP), k.up());
        EXPECT_TRUE(is_mivora_injected(k.extra));
    }
    EXPECT_TRUE(a.back().up());
    EXPECT_EQ(presses(a) * 2, a.size());

    // The clicks are left clicks where the cursor was, on the window in front, each released.
    std::vector<HookedMouse> clicks;
    for (const HookedMouse& m : hook.wait_for_mouse(0, 0ms)) {
        if (m.message != WM_MOUSEMOVE) clicks.push_back(m);
    }
    ASSERT_FALSE(clicks.empty());
    for (const HookedMouse& m : clicks) {
        EXPECT_TRUE(m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) << m.message;
        EXPECT_TRUE(m.flags & LLMHF_INJECTED);
        EXPECT_TRUE(is_mivora_injected(m.extra));
        EXPECT_TRUE(PtInRect(&area, m.point)) << m.point.x << "," << m.point.y;
    }
    EXPECT_EQ(clicks.back().message, WPARAM(WM_LBUTTONUP));
    EXPECT_EQ(messages(clicks, WM_LBUTTONDOWN), messages(clicks, WM_LBUTTONUP));

    // And the window in front got them as its own input.
    const auto got = target.messages();
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const TargetWindow::Message& m) {
        return m.message == WM_KEYDOWN && m.wparam == key_a;
    }));
    EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                            [](const TargetWindow::Message& m) { return m.message == WM_LBUTTONDOWN; }));
}

// A key held for an hour is let go however Mivora ends: by its own shut-down when its window is
// closed, by its guardian when it is killed.
TEST_F(EndToEnd, a_key_held_when_mivora_ends_is_released) {
    struct Case {
        const char* name;
        std::function<bool(MivoraProcess&, HWND)> end;
        bool clean;
    };
    const Case cases[] = {
        {"TerminateProcess", [](MivoraProcess& p, HWND) { return TerminateProcess(p.handle(), 9) != 0; }, false},
        {"closing the window", [](MivoraProcess&, HWND w) { return PostMessageW(w, WM_CLOSE, 0, 0) != 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hooks of this case's own: under wine, the hook of a killed process stays at the head of
        // the chain and keeps every hook installed before it from being called again.
        HookRecorder watcher;
        MivoraWindow window = start_mivora();
        ASSERT_NE(window.handle(), nullptr);
        ASSERT_TRUE(window.add_key(L"b", L"3600"));
        ASSERT_TRUE(window.keep_the_cursor_still());
        ASSERT_TRUE(target.bring_forward());
        type_f12();
        ASSERT_TRUE(saw_f12_typed(watcher, 1)) << "the X server's F12 never reached the hooks";
        ASSERT_TRUE(eventually([&] { return presses(keys_of(watcher.wait_for_keys(0, 0ms), key_b)) == 1; }, patience))
            << "the hold of b did not begin";
        // Installed after Mivora's own hook, which F12 has just shown to be there: it sees the
        // release whatever becomes of Mivora's.
        HookRecorder release_watcher;
        // The system's key state and the hooks are told of a key apart, in either order.
        ASSERT_TRUE(eventually([] { return down(key_b); }, patience));
        const DWORD guardian = mivora->guardian_id();
        ASSERT_NE(guardian, 0u) << "no guardian process";

        ASSERT_TRUE(c.end(*mivora, window.handle()));
        DWORD status = 0;
        ASSERT_TRUE(mivora->wait_for_exit(patience, status)) << "mivora.exe did not end";
        if (c.clean) {
            EXPECT_EQ(status, 0u);
        }

        EXPECT_TRUE(eventually([] { return !down(key_b); }, patience)) << "b was left held";
        ASSERT_TRUE(
            eventually([&] { return !keys_of(release_watcher.wait_for_keys(0, 0ms), key_b).empty(); }, patience))
            << "the hooks saw no release of b";
        const auto b = keys_of(release_watcher.wait_for_keys(0, 0ms), key_b);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_TRUE(b[0].up());
        EXPECT_EQ(b[0].scan, scan_b);
        EXPECT_TRUE(b[0].flags & LLKHF_INJECTED);
        EXPECT_TRUE(is_mivora_injected(b[0].extra));
        EXPECT_TRUE(eventually([&] { return process_gone(guardian); }, patience)) << "the guardian outlived Mivora";
        mivora.reset();
    }
}

}  // namespace
}  // namespace mivora::win::test
