#include "platform/windows/press_journal.h"

#include <algorithm>

namespace mivora::win {
namespace {

// The press that `release` undoes.
bool press_of(const INPUT& release, INPUT& press) {
    press = release;
    if (release.type == INPUT_KEYBOARD) {
        if (!(release.ki.dwFlags & KEYEVENTF_KEYUP)) return false;
        press.ki.dwFlags &= ~static_cast<DWORD>(KEYEVENTF_KEYUP);
        return true;
    }
    if (release.type != INPUT_MOUSE) return false;
    switch (release.mi.dwFlags) {
        case MOUSEEVENTF_LEFTUP:
            press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            return true;
        case MOUSEEVENTF_RIGHTUP:
            press.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
            return true;
        case MOUSEEVENTF_MIDDLEUP:
            press.mi.dwFlags = MOUSEEVENTF_MIDDLEDOWN;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool same_press(const INPUT& a, const INPUT& b) {
    if (a.type != b.type) return false;
    if (a.type == INPUT_MOUSE) return a.mi.dwFlags == b.mi.dwFlags;
    return a.ki.wVk == b.ki.wVk && a.ki.wScan == b.ki.wScan && a.ki.dwFlags == b.ki.dwFlags;
}

bool undo_of(const INPUT& press, INPUT& undo) {
    undo = press;
    if (press.type == INPUT_KEYBOARD) {
        if (press.ki.dwFlags & KEYEVENTF_KEYUP) return false;
        undo.ki.dwFlags |= KEYEVENTF_KEYUP;
        return true;
    }
    if (press.type != INPUT_MOUSE) return false;
    switch (press.mi.dwFlags) {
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

PressJournal::Entry* PressJournal::find(const INPUT& press) noexcept {
    for (Entry& entry : entries_) {
        if (entry.order.load(std::memory_order_relaxed) != 0 && same_press(entry.press, press)) return &entry;
    }
    return nullptr;
}

void PressJournal::pressing(const INPUT& event) noexcept {
    INPUT undo;
    if (!undo_of(event, undo) || find(event) != nullptr) return;
    for (Entry& entry : entries_) {
        if (entry.order.load(std::memory_order_relaxed) != 0) continue;
        entry.press = event;
        entry.order.store(next_order_++, std::memory_order_release);
        return;
    }
}

void PressJournal::released(const INPUT& event) noexcept {
    INPUT press;
    if (!press_of(event, press)) return;
    if (Entry* entry = find(press)) entry->order.store(0, std::memory_order_release);
}

std::vector<INPUT> PressJournal::releases() const {
    std::vector<std::pair<std::uint32_t, INPUT>> noted;
    for (const Entry& entry : entries_) {
        const std::uint32_t order = entry.order.load(std::memory_order_acquire);
        INPUT undo;
        if (order != 0 && undo_of(entry.press, undo)) noted.emplace_back(order, undo);
    }
    std::sort(noted.begin(), noted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<INPUT> events;
    for (const auto& [order, undo] : noted) events.push_back(undo);
    return events;
}

}  // namespace mivora::win
