// The input contract against the Windows adapters, seen by the low-level hooks.
#include "contract/input_contract.h"
#include "hook_recorder.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/mouse.h"

#include <algorithm>

namespace mivora::win::test {
namespace {

using contract::Seen;

class WindowsWorld {
public:
    std::string unavailable() const {
        return recorder_.keyboard_hooked() && recorder_.mouse_hooked() ? "" : "no low-level hooks on this system";
    }
    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }

    std::vector<Seen> settle() {
        keyboard_.tap(marker);
        std::vector<HookedKey> keys;
        const bool arrived = eventually([&] {
            keys = recorder_.wait_for_keys(0);
            return std::any_of(keys.begin(), keys.end(),
                               [&](const HookedKey& k) { return k.order > settled_ && k.vk == 'M' && k.up(); });
        });
        EXPECT_TRUE(arrived) << "the marker did not arrive";
        const std::vector<HookedMouse> mouse = recorder_.wait_for_mouse(0);
        std::vector<std::pair<std::uint64_t, Seen>> seen;
        std::uint64_t marker_order = 0;
        for (const HookedKey& k : keys) {
            if (k.order <= settled_) continue;
            if (k.vk == 'M') {
                if (k.up()) marker_order = std::max(marker_order, k.order);
                continue;
            }
            seen.push_back({k.order, {!k.up(), key_of(k.vk)}});
        }
        for (const HookedMouse& m : mouse) {
            if (m.order <= settled_ || m.message == WM_MOUSEMOVE) continue;
            const bool press =
                m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN;
            const MouseButton button = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP   ? MouseButton::left
                                       : m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONUP ? MouseButton::right
                                                                                                  : MouseButton::middle;
            seen.push_back({m.order, {press, button}});
        }
        std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        settled_ = std::max(settled_, marker_order);
        std::vector<Seen> result;
        for (const auto& [order, s] : seen) result.push_back(s);
        return result;
    }

    bool down(const Input& target) const {
        int vk = VK_RBUTTON;
        if (const Key* key = std::get_if<Key>(&target)) {
            vk = key->is_named() ? VK_SPACE : 'B';
        } else if (std::get<MouseButton>(target) != MouseButton::right) {
            vk = std::get<MouseButton>(target) == MouseButton::left ? VK_LBUTTON : VK_MBUTTON;
        }
        return (GetAsyncKeyState(vk) & 0x8000) != 0;
    }

private:
    static constexpr Key marker = Key::character(U'm');

    // The cases' keys by their virtual keys; anything else shows as a character no case uses.
    static Input key_of(DWORD vk) {
        if (vk == VK_SPACE) return Key::named(NamedKey::space);
        if (vk == 'B') return Key::character(U'b');
        return Key::character(0xE000 + vk);
    }

    HookRecorder recorder_;
    WinKeyboard keyboard_;
    WinMouse mouse_;
    std::uint64_t settled_ = 0;
};

}  // namespace
}  // namespace mivora::win::test

namespace mivora::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, InputContract, ::mivora::win::test::WindowsWorld);
}  // namespace mivora::contract
