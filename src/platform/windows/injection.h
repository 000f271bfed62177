#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

namespace mivora::win {

// Carried in dwExtraInfo of every event Mivora injects, so that Mivora's own hook can tell its
// input from the user's ("MIVR").
inline constexpr ULONG_PTR injection_tag = 0x4D495652;

inline bool is_mivora_injected(ULONG_PTR extra_info) {
    return extra_info == injection_tag;
}

// A keyboard event by scan code (extended: E0-prefixed; virtual_key for systems that do not
// translate scan codes), by virtual key, or a UTF-16 unit.
INPUT scan_code_event(WORD scan, bool extended, WORD virtual_key, bool up);
INPUT virtual_key_event(WORD virtual_key, WORD scan, bool extended, bool up);
INPUT unicode_event(wchar_t unit, bool up);
INPUT mouse_button_event(DWORD flags);

// Injects the events in one call, so nothing the user types lands between them. Throws InputError
// with the system's reason if not all were injected; key and button presses that did go in are
// released again first, so a failed call never leaves anything held.
void send_events(std::vector<INPUT> events);

}  // namespace mivora::win
