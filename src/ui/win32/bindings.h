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
template <class Option>
void bind_choice(Router& router, HWND combo, AtomicSetting<Option>& setting) {
    router.on_command(GetDlgCtrlID(combo), [combo, &setting](int code) {
        if (code != CBN_SELCHANGE) return;
        const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const auto& table = OptionNames<Option>::table;
        if (index >= 0 && static_cast<std::size_t>(index) < table.size())
            setting.set(table[static_cast<std::size_t>(index)].value);
    });
}

}  // namespace mivora
