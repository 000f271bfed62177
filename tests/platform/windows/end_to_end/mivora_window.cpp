#include "mivora_window.h"

#include "ui/win32/control_ids.h"

#include <vector>

namespace mivora::win::test {
namespace {

// Long enough for a slow machine, short enough that a window stuck in a dialog fails the test.
constexpr UINT answer_ms = 10000;

bool send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, answer_ms,
                               result != nullptr ? result : &ignored) != 0;
}

}  // namespace

HWND MivoraWindow::control(int id) const {
    if (HWND found = GetDlgItem(main_, id)) return found;
    HWND pane = GetDlgItem(main_, ids::settings_pane);
    return pane != nullptr ? GetDlgItem(pane, id) : nullptr;
}

bool MivoraWindow::set_text(int id, const std::wstring& text) const {
    HWND window = control(id);
    DWORD_PTR result = 0;
    return window != nullptr && send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &result) &&
           result == TRUE;
}

std::wstring MivoraWindow::text(int id) const {
    HWND window = control(id);
    if (window == nullptr) return L"<no control " + std::to_wstring(id) + L">";
    std::vector<wchar_t> buffer(256);
    DWORD_PTR length = 0;
    if (!send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &length)) {
        return L"<no answer>";
    }
    return std::wstring(buffer.data(), length);
}

bool MivoraWindow::click(int id) const {
    HWND window = control(id);
    return window != nullptr && send(window, BM_CLICK, 0, 0);
}

bool MivoraWindow::checked(int id) const {
    HWND window = control(id);
    DWORD_PTR state = BST_UNCHECKED;
    return window != nullptr && send(window, BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

int MivoraWindow::sequence_length() const {
    HWND list = control(ids::sequence_list);
    DWORD_PTR count = 0;
    if (list == nullptr || !send(list, LB_GETCOUNT, 0, 0, &count)) return -1;
    return static_cast<int>(count);
}

bool MivoraWindow::add_key(const std::wstring& name, const std::wstring& hold) const {
    const int before = sequence_length();
    return set_text(ids::key_combo, name) && set_text(ids::key_hold, hold) && click(ids::add_key) &&
           sequence_length() == before + 1;
}

bool MivoraWindow::add_click(const std::wstring& button, const std::wstring& hold) const {
    const int before = sequence_length();
    HWND combo = control(ids::click_combo);
    DWORD_PTR index = static_cast<DWORD_PTR>(CB_ERR);
    if (combo == nullptr ||
        !send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(button.c_str()), &index) ||
        index == static_cast<DWORD_PTR>(CB_ERR) || !send(combo, CB_SETCURSEL, index, 0)) {
        return false;
    }
    return set_text(ids::click_hold, hold) && click(ids::add_click) && sequence_length() == before + 1;
}

bool MivoraWindow::keep_the_cursor_still() const {
    if (checked(ids::mouse_enabled) && !click(ids::mouse_enabled)) return false;
    return !checked(ids::mouse_enabled);
}

}  // namespace mivora::win::test
