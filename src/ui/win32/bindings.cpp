#include "ui/win32/bindings.h"

#include "ui/win32/wide.h"

#include <commctrl.h>

#include <string>

namespace mivora {

bool Router::command(WPARAM wparam) const {
    const auto found = commands_.find(LOWORD(wparam));
    if (found == commands_.end()) return false;
    found->second(HIWORD(wparam));
    return true;
}

bool Router::scroll(LPARAM lparam) const {
    const auto found = scrolls_.find(reinterpret_cast<HWND>(lparam));
    if (found == scrolls_.end()) return false;
    found->second();
    return true;
}

void bind_entry(Router& router, HWND edit, NumberSetting& setting) {
    set_window_text(edit, setting.text());
    router.on_command(GetDlgCtrlID(edit), [edit, &setting](int code) {
        if (code == EN_CHANGE) setting.set_text(window_text(edit));
    });
}

void bind_check(Router& router, HWND check, BoolSetting& setting) {
    SendMessageW(check, BM_SETCHECK, setting.get() ? BST_CHECKED : BST_UNCHECKED, 0);
    router.on_command(GetDlgCtrlID(check), [check, &setting](int code) {
        if (code == BN_CLICKED) setting.set(SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED);
    });
}

void bind_trackbar(Router& router, HWND trackbar, HWND value_label, IntSetting& setting) {
    SendMessageW(trackbar, TBM_SETPOS, TRUE, setting.get());
    set_window_text(value_label, std::to_string(setting.get()));
    router.on_scroll(trackbar, [trackbar, value_label, &setting] {
        const int value = static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
        setting.set(value);
        set_window_text(value_label, std::to_string(value));
    });
}

}  // namespace mivora
