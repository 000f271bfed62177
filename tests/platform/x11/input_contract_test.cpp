// The input contract against the X11 adapters, seen by an XInput2 observer on a connection of its own
// and by the server's key and button state.
#include <gtest/gtest.h>

#include "contract/input_contract.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/mouse.h"
#include "platform/x11/session.h"
#include "platform/x11/synthetic_presses.h"
#include "x11_test_support.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>

namespace mivora::x11::testing {
namespace {

using contract::Seen;

class X11World {
public:
    X11World() {
        if (!display_available()) return;
        session_ = std::make_shared<Session>();
        keyboard_ = std::make_unique<X11Keyboard>(session_, std::make_shared<SyntheticPresses>());
        mouse_ = std::make_unique<X11Mouse>(session_);
        display_ = std::make_unique<Connection>();
        observer_ = std::make_unique<RawObserver>();
        space_ = XKeysymToKeycode(display_->get(), XK_space);
        b_ = XKeysymToKeycode(display_->get(), XK_b);
        marker_code_ = XKeysymToKeycode(display_->get(), XK_m);
    }

    std::string unavailable() const { return keyboard_ ? "" : "No X display: DISPLAY is not set"; }
    Keyboard& keyboard() { return *keyboard_; }
    Mouse& mouse() { return *mouse_; }

    std::vector<Seen> settle() {
        keyboard_->tap(marker);
        EXPECT_TRUE(observer_->wait_for(XI_RawKeyRelease, marker_code_)) << "the marker did not arrive";
        const auto events = observer_->events();
        observer_->clear();
        std::vector<Seen> seen;
        for (const RawObserver::Event& e : events) {
            switch (e.type) {
                case XI_RawKeyPress:
                case XI_RawKeyRelease:
                    if (e.detail != marker_code_) seen.push_back({e.type == XI_RawKeyPress, key_of(e.detail)});
                    break;
                case XI_RawButtonPress:
                case XI_RawButtonRelease:
                    seen.push_back({e.type == XI_RawButtonPress, button_of(e.detail)});
                    break;
                default:
                    break;
            }
        }
        return seen;
    }

    bool down(const Input& target) const {
        if (const Key* key = std::get_if<Key>(&target)) {
            const std::vector<int> keys = display_->keys_down();
            return std::find(keys.begin(), keys.end(), key->is_named() ? space_ : b_) != keys.end();
        }
        const MouseButton button = std::get<MouseButton>(target);
        const unsigned mask = button == MouseButton::left    ? Button1Mask
                              : button == MouseButton::right ? Button3Mask
                                                             : Button2Mask;
        return (display_->buttons_down() & mask) != 0;
    }

private:
    static constexpr Key marker = Key::character(U'm');

    // The cases' keys by their codes; anything else shows as a character no case uses.
    Input key_of(int code) const {
        if (code == space_) return Key::named(NamedKey::space);
        if (code == b_) return Key::character(U'b');
        return Key::character(0xE000 + static_cast<char32_t>(code));
    }

    static Input button_of(int x_button) {
        if (x_button == 1) return MouseButton::left;
        if (x_button == 3) return MouseButton::right;
        return MouseButton::middle;
    }

    std::shared_ptr<Session> session_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::unique_ptr<X11Mouse> mouse_;
    std::unique_ptr<Connection> display_;
    std::unique_ptr<RawObserver> observer_;
    int space_ = 0;
    int b_ = 0;
    int marker_code_ = 0;
};

}  // namespace
}  // namespace mivora::x11::testing

namespace mivora::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(X11, InputContract, ::mivora::x11::testing::X11World);
}  // namespace mivora::contract
