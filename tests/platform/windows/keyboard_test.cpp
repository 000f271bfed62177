#include "hook_recorder.h"

#include "platform/windows/injection.h"
#include "platform/windows/scan_codes.h"
#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace mivora::win::test {
namespace {

std::string describe(const HookedKey& k) {
    char text[96];
    std::snprintf(text, sizeof text, "vk %02lX scan %02lX flags %02lX message %04llX %s", k.vk, k.scan, k.flags,
                  static_cast<unsigned long long>(k.message), k.up() ? "up" : "down");
    return text;
}

class KeyboardInjection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!recorder.keyboard_hooked()) GTEST_SKIP() << "no low-level keyboard hook on this system";
    }

    // Presses and releases `key` (in one call with `as_tap`) and returns what the hook saw of it.
    std::vector<HookedKey> tap(Key key, std::size_t expected_events, bool as_tap = false) {
        recorder.clear();
        if (as_tap) {
            keyboard.tap(key);
        } else {
            keyboard.press(key);
            keyboard.release(key);
        }
        return recorder.wait_for_keys(expected_events);
    }

    HookRecorder recorder;
    WinKeyboard keyboard;
};

TEST_F(KeyboardInjection, every_named_key_arrives_with_its_scan_code_tag_and_flags) {
    // Pressed and released, then tapped: each lock key is switched twice and left as it was.
    for (bool as_tap : {false, true})
        for (std::size_t i = 0; i < named_key_count; ++i) {
            const auto key = static_cast<NamedKey>(i);
            SCOPED_TRACE(std::string(named_key_name(key)) + (as_tap ? " tapped" : ""));
            const ScanCode expected = scan_code_of(key);
            ASSERT_NE(expected.code, 0);
            const auto seen = tap(Key::named(key), 2, as_tap);
            ASSERT_EQ(seen.size(), 2u);
            for (std::size_t n = 0; n < 2; ++n) {
                SCOPED_TRACE(describe(seen[n]));
                EXPECT_EQ(seen[n].up(), n == 1);
                EXPECT_EQ(seen[n].scan, expected.code);
                EXPECT_TRUE(seen[n].flags & LLKHF_INJECTED);
                EXPECT_EQ(seen[n].extra, injection_tag);
                EXPECT_EQ(seen[n].vk, expected.virtual_key);
                EXPECT_EQ(bool(seen[n].flags & LLKHF_UP), n == 1);
                // Only this way round: some layouts mark a plain scan code extended (Num Lock).
                if (expected.extended) {
                    EXPECT_TRUE(seen[n].flags & LLKHF_EXTENDED);
                }
            }
        }
}

// Scan codes and virtual keys as a PC keyboard and Windows define them, independently of the backend.
struct NamedCase {
    NamedKey key;
    DWORD scan;
    bool extended;
    DWORD vk;
};

TEST_F(KeyboardInjection, named_keys_reach_the_system_as_the_physical_keys) {
    const NamedCase cases[] = {
        {NamedKey::space, 0x39, false, VK_SPACE},    {NamedKey::enter, 0x1C, false, VK_RETURN},
        {NamedKey::escape, 0x01, false, VK_ESCAPE},  {NamedKey::shift, 0x2A, false, VK_LSHIFT},
        {NamedKey::shift_r, 0x36, false, VK_RSHIFT}, {NamedKey::ctrl, 0x1D, false, VK_LCONTROL},
        {NamedKey::ctrl_r, 0x1D, true, VK_RCONTROL}, {NamedKey::alt, 0x38, false, VK_LMENU},
        {NamedKey::alt_r, 0x38, true, VK_RMENU},     {NamedKey::up, 0x48, true, VK_UP},
        {NamedKey::left, 0x4B, true, VK_LEFT},       {NamedKey::delete_key, 0x53, true, VK_DELETE},
        {NamedKey::insert, 0x52, true, VK_INSERT},   {NamedKey::home, 0x47, true, VK_HOME},
        {NamedKey::page_down, 0x51, true, VK_NEXT},  {NamedKey::cmd, 0x5B, true, VK_LWIN},
        {NamedKey::menu, 0x5D, true, VK_APPS},       {NamedKey::f1, 0x3B, false, VK_F1},
        {NamedKey::f12, 0x58, false, VK_F12},        {NamedKey::pause, 0x45, false, VK_PAUSE},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(std::string(named_key_name(c.key)));
        const auto seen = tap(Key::named(c.key), 2);
        ASSERT_EQ(seen.size(), 2u);
        for (const HookedKey& k : seen) {
            SCOPED_TRACE(describe(k));
            EXPECT_EQ(k.scan, c.scan);
            EXPECT_EQ(bool(k.flags & LLKHF_EXTENDED), c.extended);
            EXPECT_EQ(k.vk, c.vk);
        }
    }
}

TEST_F(KeyboardInjection, generic_modifiers_are_the_left_hand_keys) {
    const std::pair<NamedKey, NamedKey> pairs[] = {
        {NamedKey::shift, NamedKey::shift_l}, {NamedKey::ctrl, NamedKey::ctrl_l}, {NamedKey::alt, NamedKey::alt_l}};
    for (const auto& [generic, left] : pairs) {
        EXPECT_EQ(scan_code_of(generic).code, scan_code_of(left).code);
        EXPECT_EQ(scan_code_of(generic).extended, scan_code_of(left).extended);
        EXPECT_FALSE(scan_code_of(generic).extended);
    }
}

// One expected hook event: a virtual key (or the UTF-16 unit of a VK_PACKET) going down or up.
struct Stroke {
    DWORD vk;
    DWORD scan_or_unit;  // 0: not checked
    bool up;
};

struct CharacterCase {
    char32_t c;
    std::vector<Stroke> expected;
};

TEST_F(KeyboardInjection, characters_are_typed_with_the_modifiers_the_layout_needs_and_released_in_reverse) {
    // The X server under test has a US layout.
    const CharacterCase cases[] = {
        {U'a', {{'A', 0x1E, false}, {'A', 0x1E, true}}},
        {U'7', {{'7', 0x08, false}, {'7', 0x08, true}}},
        {U'A', {{VK_LSHIFT, 0x2A, false}, {'A', 0x1E, false}, {'A', 0x1E, true}, {VK_LSHIFT, 0x2A, true}}},
        {U'?', {{VK_LSHIFT, 0x2A, false}, {VK_OEM_2, 0x35, false}, {VK_OEM_2, 0x35, true}, {VK_LSHIFT, 0x2A, true}}},
        // Not on the layout: typed as the character itself.
        {U'\u00E9', {{VK_PACKET, 0xE9, false}, {VK_PACKET, 0xE9, true}}},
        {U'\u20AC', {{VK_PACKET, 0x20AC, false}, {VK_PACKET, 0x20AC, true}}},
        // Beyond the BMP: both halves of the surrogate pair.
        {U'\U0001F600',
         {{VK_PACKET, 0xD83D, false},
          {VK_PACKET, 0xDE00, false},
          {VK_PACKET, 0xD83D, true},
          {VK_PACKET, 0xDE00, true}}},
    };
    for (bool as_tap : {false, true})
        for (const CharacterCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "U+" << std::hex << static_cast<unsigned>(c.c) << (as_tap ? " tapped" : ""));
            const auto seen = tap(Key::character(c.c), c.expected.size(), as_tap);
            ASSERT_EQ(seen.size(), c.expected.size());
            for (std::size_t n = 0; n < seen.size(); ++n) {
                SCOPED_TRACE(describe(seen[n]));
                EXPECT_EQ(seen[n].vk, c.expected[n].vk);
                if (c.expected[n].scan_or_unit != 0) {
                    EXPECT_EQ(seen[n].scan, c.expected[n].scan_or_unit);
                }
                EXPECT_EQ(seen[n].up(), c.expected[n].up);
                EXPECT_EQ(seen[n].extra, injection_tag);
            }
        }
}

TEST_F(KeyboardInjection, a_shift_level_character_while_shift_is_down_leaves_shift_down) {
    const auto shift_down = [] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; };
    const auto wait_for_shift = [&](bool down) {
        for (int n = 0; n < 200 && shift_down() != down; ++n) Sleep(10);
        return shift_down() == down;
    };
    keyboard.press(Key::named(NamedKey::shift));
    ASSERT_TRUE(wait_for_shift(true));
    for (bool as_tap : {false, true}) {
        SCOPED_TRACE(as_tap ? "tapped" : "pressed and released");
        const auto seen = tap(Key::character(U'A'), 2, as_tap);
        ASSERT_EQ(seen.size(), 2u);
        for (const HookedKey& k : seen) EXPECT_EQ(k.vk, static_cast<DWORD>('A')) << describe(k);
        EXPECT_TRUE(shift_down()) << "Shift went up with the character";
    }
    keyboard.release(Key::named(NamedKey::shift));
    EXPECT_TRUE(wait_for_shift(false));
}

TEST_F(KeyboardInjection, releasing_a_character_never_pressed_only_lets_keys_go) {
    // The player releases after a failed press too; that must not leave a modifier down.
    keyboard.release(Key::character(U'A'));
    const auto seen = recorder.wait_for_keys(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const HookedKey& k : seen) EXPECT_TRUE(k.up()) << describe(k);
    EXPECT_EQ(seen.back().vk, static_cast<DWORD>(VK_LSHIFT));
}

// A top-level window on a thread of its own that has the focus and records the characters that
// reach it, as WM_CHAR after TranslateMessage, the way an editor reads typing.
class TypingWindow {
public:
    TypingWindow() {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_; });
    }
    ~TypingWindow() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    TypingWindow(const TypingWindow&) = delete;
    TypingWindow& operator=(const TypingWindow&) = delete;

    bool in_front() const {
        SetForegroundWindow(window_);
        return eventually([&] { return GetForegroundWindow() == window_; });
    }
    // The characters typed so far, once there are `count` UTF-16 units (or the time is up).
    std::wstring wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return typed_.size() >= count; });
        return std::exchange(typed_, {});
    }

private:
    static constexpr wchar_t class_name[] = L"MivoraTypingWindow";

    void run() {
        MSG message;
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = class_name;
        RegisterClassW(&window_class);
        window_ = CreateWindowExW(0, class_name, L"typing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            std::lock_guard lock(mutex_);
            thread_id_ = GetCurrentThreadId();
            started_ = true;
        }
        changed_.notify_all();
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DestroyWindow(window_);
        UnregisterClassW(class_name, GetModuleHandleW(nullptr));
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<TypingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_CHAR && self != nullptr) {
            {
                std::lock_guard lock(self->mutex_);
                self->typed_ += static_cast<wchar_t>(wparam);
            }
            self->changed_.notify_all();
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::wstring typed_;
    bool started_ = false;
    HWND window_ = nullptr;
    DWORD thread_id_ = 0;
    std::thread thread_;
};

TEST(CharacterTyping, characters_arrive_as_themselves_with_caps_lock_on_and_then_off) {
    TypingWindow window;
    ASSERT_TRUE(window.in_front());
    WinKeyboard keyboard;
    const char32_t sequence[] = {U'a', U'A', U'1', U'!', U'\u00E9'};
    const std::wstring expected = L"aA1!\u00E9";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "Caps Lock on" : "Caps Lock off");
        keyboard.tap(Key::named(NamedKey::caps_lock));  // on the first time, off again the second
        ASSERT_TRUE(eventually([&] { return ((GetKeyState(VK_CAPITAL) & 1) != 0) == on; }));
        for (bool as_tap : {false, true}) {
            SCOPED_TRACE(as_tap ? "tapped" : "pressed and released");
            for (char32_t c : sequence) {
                if (as_tap) {
                    keyboard.tap(Key::character(c));
                } else {
                    keyboard.press(Key::character(c));
                    keyboard.release(Key::character(c));
                }
            }
            EXPECT_EQ(window.wait_for(expected.size()), expected);
        }
    }
}

TEST(CharacterStroke, values_that_are_no_character_are_refused) {
    WinKeyboard keyboard;
    for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), char32_t(0)}) {
        EXPECT_THROW(keyboard.press(Key::character(c)), InputError) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace mivora::win::test
