#include "platform/windows/injection.h"

#include "platform/windows/press_journal.h"
#include "platform/windows/text.h"

#include <string>

namespace mivora::win {
namespace {

INPUT keyboard_event(WORD virtual_key, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    input.ki.dwExtraInfo = injection_tag;
    return input;
}

}  // namespace

INPUT scan_code_event(WORD scan, bool extended, WORD virtual_key, bool up) {
    return keyboard_event(virtual_key, scan,
                          KEYEVENTF_SCANCODE | (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0));
}

INPUT virtual_key_event(WORD virtual_key, WORD scan, bool extended, bool up) {
    return keyboard_event(virtual_key, scan, (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0));
}

INPUT unicode_event(wchar_t unit, bool up) {
    return keyboard_event(0, static_cast<WORD>(unit), KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0));
}

INPUT mouse_button_event(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dwExtraInfo = injection_tag;
    return input;
}

void send_events(std::vector<INPUT> events) {
    if (events.empty()) return;
    SetLastError(ERROR_SUCCESS);
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    if (sent == events.size()) return;
    const DWORD code = GetLastError();
    std::vector<INPUT> undo;
    for (UINT i = sent; i > 0; --i) {
        INPUT event;
        if (undo_of(events[i - 1], event)) undo.push_back(event);
    }
    if (!undo.empty()) SendInput(static_cast<UINT>(undo.size()), undo.data(), sizeof(INPUT));
    SetLastError(code);
    throw_last_error("SendInput");
}

}  // namespace mivora::win
