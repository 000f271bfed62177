#include "platform/windows/injection.h"

#include "platform/windows/press_journal.h"
#include "platform/windows/win_text.h"

#include <algorithm>
#include <mutex>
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

// The journal the guardian reads; the mutex serialises its writers.
std::mutex journal_mutex;
PressJournal* journal = nullptr;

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

void keep_presses_in(PressJournal* keeper) {
    std::lock_guard lock(journal_mutex);
    journal = keeper;
}

void send_events(std::vector<INPUT> events) {
    if (events.empty()) return;
    // Presses are noted before they go out and releases forgotten once they have: whenever the
    // process dies, the journal holds at least what is down.
    std::unique_lock lock(journal_mutex);
    if (journal != nullptr) {
        for (const INPUT& event : events) journal->pressing(event);
    }
    lock.unlock();
    SetLastError(ERROR_SUCCESS);
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    const DWORD code = GetLastError();

    std::vector<INPUT> undo;
    if (sent != events.size()) {
        for (UINT i = sent; i > 0; --i) {
            INPUT event;
            if (undo_of(events[i - 1], event)) undo.push_back(event);
        }
        if (!undo.empty()) SendInput(static_cast<UINT>(undo.size()), undo.data(), sizeof(INPUT));
    }
    lock.lock();
    if (journal != nullptr) {
        // What went out, and the undoing of presses that went out before the failure.
        for (UINT i = 0; i < sent; ++i) journal->released(events[i]);
        for (const INPUT& event : undo) journal->released(event);
        // A press that never went out is not down either.
        for (UINT i = sent; i < events.size(); ++i) {
            INPUT release;
            if (undo_of(events[i], release)) journal->released(release);
        }
    }
    lock.unlock();
    if (sent == events.size()) return;
    SetLastError(code);
    throw_last_error("SendInput");
}

}  // namespace mivora::win
