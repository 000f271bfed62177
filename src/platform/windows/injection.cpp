#include "platform/windows/injection.h"

#include "platform/windows/win_text.h"

#include <algorithm>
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

// The event that undoes a press, or nothing for events that press nothing.
bool undo_of(const INPUT& event, INPUT& undo) {
    undo = event;
    if (event.type == INPUT_KEYBOARD) {
        if (event.ki.dwFlags & KEYEVENTF_KEYUP) return false;
        undo.ki.dwFlags |= KEYEVENTF_KEYUP;
        return true;
    }
    if (event.type != INPUT_MOUSE) return false;
    switch (event.mi.dwFlags) {
        case MOUSEEVENTF_LEFTDOWN:
            undo.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            return true;
        case MOUSEEVENTF_RIGHTDOWN:
            undo.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
            return true;
        case MOUSEEVENTF_MIDDLEDOWN:
            undo.mi.dwFlags = MOUSEEVENTF_MIDDLEUP;
            return true;
        default:
            return false;
    }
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
