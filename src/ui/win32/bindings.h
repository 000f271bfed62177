#pragma once

#include "model/settings.h"

#include <windows.h>

#include <functional>
#include <unordered_map>

namespace mivora {

// What a window does with its controls' notifications: WM_COMMAND by control id, WM_HSCROLL by the
// trackbar that sent it.
class Router {
public:
    void on_command(int id, std::function<void(int code)> handler) { commands_[id] = std::move(handler); }
    void on_scroll(HWND trackbar, std::function<void()> handler) { scrolls_[trackbar] = std::move(handler); }

    // Whether a handler took the message.
    bool command(WPARAM wparam) const;
    bool scroll(LPARAM lparam) const;

private:
    std::unordered_map<int, std::function<void(int)>> commands_;
    std::unordered_map<HWND, std::function<void()>> scrolls_;
};

// Controls bound to a setting: each starts from the setting's current value and writes every
// change straight back into it.
void bind_entry(Router& router, HWND edit, NumberSetting& setting);
void bind_check(Router& router, HWND check, BoolSetting& setting);
// `value_label` shows the trackbar's value.
void bind_trackbar(Router& router, HWND trackbar, HWND value_label, IntSetting& setting);
// A drop-down box writes the choice the user commits to: one picked in its list (CBN_SELENDOK), or
// one made in the closed box with the arrow keys or the wheel. Arrowing through the open list only
// moves the highlight, and a list closed without a choice shows the setting again.
template <class Option>
void bind_choice(Router& router, HWND combo, AtomicSetting<Option>& setting) {
    router.on_command(GetDlgCtrlID(combo), [combo, &setting](int code) {
        const auto& table = OptionNames<Option>::table;
        const bool dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) {
            const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            if (index >= 0 && static_cast<std::size_t>(index) < table.size())
                setting.set(table[static_cast<std::size_t>(index)].value);
        } else if (code == CBN_SELENDCANCEL) {
            for (std::size_t i = 0; i < table.size(); ++i) {
                if (table[i].value == setting.get()) SendMessageW(combo, CB_SETCURSEL, i, 0);
            }
        }
    });
}

}  // namespace mivora
