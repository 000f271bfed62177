#include "platform/windows/keyboard.h"

#include "platform/windows/injection.h"
#include "platform/windows/scan_codes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace mivora::win {
namespace {

INPUT modifier_event(NamedKey key, bool up) {
    const ScanCode sc = scan_code_of(key);
    return scan_code_event(sc.code, sc.extended, sc.virtual_key, up);
}

std::wstring utf16_units(char32_t c) {
    if (c < 0x10000) return std::wstring(1, static_cast<wchar_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    return text;
}

HKL foreground_layout() {
    const HWND window = GetForegroundWindow();
    const DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    return GetKeyboardLayout(thread);
}

// Whether the key, pressed with the modifiers in `state` (VkKeyScanEx's bits: 1 Shift, 2 Ctrl,
// 4 Alt) and with Caps Lock as `caps_lock` says, types `unit` by itself on `layout`, rather than
// being a dead key that only arms an accent for the next key, or typing another character. Asked
// with the stroke's own modifiers: a key can be dead unshifted and live shifted, or the other way
// round. Flag 4 keeps the keyboard state of this thread as it was (Windows 10 1607 and later); older
// systems ignore it and leave a dead key pending, which asking again with the same key consumes, as
// for any dead key followed by itself.
bool types_by_itself(BYTE virtual_key, UINT scan, BYTE state, bool caps_lock, wchar_t unit, HKL layout) {
    BYTE keys[256] = {};
    if (state & 1) keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    if (state & 2) keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    if (state & 4) keys[VK_MENU] = keys[VK_LMENU] = 0x80;
    if (caps_lock) keys[VK_CAPITAL] = 0x01;  // toggled on
    constexpr UINT keep_keyboard_state = 0x4;
    wchar_t typed[8];
    const int count = ToUnicodeEx(virtual_key, scan, keys, typed, 8, keep_keyboard_state, layout);
    if (count < 0) {
        ToUnicodeEx(virtual_key, scan, keys, typed, 8, keep_keyboard_state, layout);
        return false;
    }
    return count == 1 && typed[0] == unit;
}

// Whether Caps Lock is on. The toggle is part of the keyboard state Windows keeps for every thread,
// which follows the system's as long as the thread reads no input of its own, as Mivora's players do.
bool caps_lock_on() {
    return (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
}

// The stroke that types `c` now. A modifier that is down already, pressed earlier by Mivora or
// held by the user's hand, applies as it is: the stroke neither presses it again nor lets it go, so
// it is still down after the character. (Windows keeps one state per key for every keyboard, so a
// Shift let go by Mivora would be up for the user too.)
CharacterStroke stroke_to_type_now(char32_t c) {
    CharacterStroke stroke = stroke_for(c, foreground_layout(), caps_lock_on());
    const auto down = [](int virtual_key) { return (GetAsyncKeyState(virtual_key) & 0x8000) != 0; };
    if (stroke.shift && down(VK_SHIFT)) stroke.shift = false;
    if (stroke.ctrl && down(VK_CONTROL)) stroke.ctrl = false;
    if (stroke.alt && down(VK_MENU)) stroke.alt = false;
    return stroke;
}

std::vector<INPUT> followed_by(std::vector<INPUT> first, const std::vector<INPUT>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace

CharacterStroke stroke_for(char32_t c, HKL layout, bool caps_lock) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0) {
        throw InputError("U+" + hex(c) + " is not a character that can be typed");
    }
    CharacterStroke stroke;
    stroke.units = utf16_units(c);
    if (stroke.units.size() != 1) return stroke;

    const SHORT found = VkKeyScanExW(stroke.units[0], layout);
    const BYTE virtual_key = LOBYTE(found);
    const BYTE state = HIBYTE(found);
    // -1 is "no key"; the Hankaku and reserved bits ask for states SendInput cannot produce.
    if (found == -1 || virtual_key == 0xFF || (state & ~0x07) != 0) return stroke;
    const UINT scan = MapVirtualKeyExW(virtual_key, MAPVK_VK_TO_VSC_EX, layout);
    // A dead key would only arm an accent for the next key and type nothing by itself; a key that
    // types something else with these modifiers would type the wrong character. With Caps Lock on,
    // a letter's key types the other case unless Shift is turned round too. The UTF-16 units type
    // the right character when no modifiers do.
    BYTE modifiers = state;
    if (!types_by_itself(virtual_key, scan & 0xFF, modifiers, caps_lock, stroke.units[0], layout)) {
        modifiers = state ^ 1;
        if (!caps_lock || !types_by_itself(virtual_key, scan & 0xFF, modifiers, caps_lock, stroke.units[0], layout))
            return stroke;
    }
    stroke.virtual_key = virtual_key;
    stroke.scan = static_cast<WORD>(scan & 0xFF);
    stroke.extended = (scan & 0xFF00) == 0xE000;
    stroke.shift = modifiers & 1;
    stroke.ctrl = modifiers & 2;
    stroke.alt = modifiers & 4;
    return stroke;
}

std::vector<INPUT> events_for(NamedKey key, bool up) {
    const ScanCode sc = scan_code_of(key);
    if (sc.by_virtual_key) return {virtual_key_event(sc.virtual_key, sc.code, sc.extended, up)};
    return {scan_code_event(sc.code, sc.extended, sc.virtual_key, up)};
}

std::vector<INPUT> events_for(const CharacterStroke& stroke, bool up) {
    std::vector<INPUT> events;
    if (stroke.virtual_key == 0) {
        for (wchar_t unit : stroke.units) events.push_back(unicode_event(unit, up));
        return events;
    }
    // The left-hand modifiers, as VkKeyScanEx's shift state asks for them.
    if (stroke.shift) events.push_back(modifier_event(NamedKey::shift_l, up));
    if (stroke.ctrl) events.push_back(modifier_event(NamedKey::ctrl_l, up));
    if (stroke.alt) events.push_back(modifier_event(NamedKey::alt_l, up));
    events.push_back(virtual_key_event(stroke.virtual_key, stroke.scan, stroke.extended, up));
    if (up) std::reverse(events.begin(), events.end());
    return events;
}

std::vector<INPUT> press_events_for(Key key) {
    if (key.is_named()) return events_for(key.named_key(), false);
    return events_for(stroke_for(key.character_value(), foreground_layout(), caps_lock_on()), false);
}

void WinKeyboard::press(Key key) {
    if (key.is_named()) {
        send_events(events_for(key.named_key(), false));
        return;
    }
    const CharacterStroke stroke = stroke_to_type_now(key.character_value());
    send_events(events_for(stroke, false));
    std::lock_guard lock(mutex_);
    held_[key.character_value()] = stroke;
}

void WinKeyboard::tap(Key key) {
    if (key.is_named()) {
        send_events(followed_by(events_for(key.named_key(), false), events_for(key.named_key(), true)));
        return;
    }
    const CharacterStroke stroke = stroke_to_type_now(key.character_value());
    {
        std::lock_guard lock(mutex_);
        held_.erase(key.character_value());
    }
    send_events(followed_by(events_for(stroke, false), events_for(stroke, true)));
}

void WinKeyboard::release(Key key) {
    if (key.is_named()) {
        send_events(events_for(key.named_key(), true));
        return;
    }
    CharacterStroke stroke;
    {
        std::lock_guard lock(mutex_);
        const auto it = held_.find(key.character_value());
        if (it != held_.end()) {
            stroke = std::move(it->second);
            held_.erase(it);
        } else {
            stroke = stroke_for(key.character_value(), foreground_layout(), caps_lock_on());
        }
    }
    send_events(events_for(stroke, true));
}

}  // namespace mivora::win
