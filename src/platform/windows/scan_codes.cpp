#include "platform/windows/scan_codes.h"

#include <array>

#include <windows.h>

namespace mivora::win {
namespace {

constexpr ScanCode plain(std::uint16_t code, std::uint8_t vk) {
    return {code, false, vk, false};
}
constexpr ScanCode extended(std::uint16_t code, std::uint8_t vk) {
    return {code, true, vk, false};
}

// Indexed by NamedKey, in the enum's order.
constexpr std::array<ScanCode, named_key_count> table{{
    plain(0x39, VK_SPACE),                // space
    plain(0x1C, VK_RETURN),               // enter
    plain(0x0F, VK_TAB),                  // tab
    plain(0x0E, VK_BACK),                 // backspace
    extended(0x53, VK_DELETE),            // delete
    extended(0x52, VK_INSERT),            // insert
    extended(0x47, VK_HOME),              // home
    extended(0x4F, VK_END),               // end
    plain(0x3A, VK_CAPITAL),              // caps_lock
    plain(0x01, VK_ESCAPE),               // escape
    plain(0x2A, VK_LSHIFT),               // shift
    plain(0x2A, VK_LSHIFT),               // shift_l
    plain(0x36, VK_RSHIFT),               // shift_r
    plain(0x1D, VK_LCONTROL),             // ctrl
    plain(0x1D, VK_LCONTROL),             // ctrl_l
    extended(0x1D, VK_RCONTROL),          // ctrl_r
    plain(0x38, VK_LMENU),                // alt
    plain(0x38, VK_LMENU),                // alt_l
    extended(0x38, VK_RMENU),             // alt_r
    extended(0x38, VK_RMENU),             // alt_gr: the right Alt key, which AltGr layouts read as AltGr
    extended(0x5B, VK_LWIN),              // cmd
    extended(0x5C, VK_RWIN),              // cmd_r
    extended(0x5D, VK_APPS),              // menu
    extended(0x48, VK_UP),                // up
    extended(0x50, VK_DOWN),              // down
    extended(0x4B, VK_LEFT),              // left
    extended(0x4D, VK_RIGHT),             // right
    extended(0x49, VK_PRIOR),             // page_up
    extended(0x51, VK_NEXT),              // page_down
    plain(0x3B, VK_F1),                   // f1
    plain(0x3C, VK_F2),                   // f2
    plain(0x3D, VK_F3),                   // f3
    plain(0x3E, VK_F4),                   // f4
    plain(0x3F, VK_F5),                   // f5
    plain(0x40, VK_F6),                   // f6
    plain(0x41, VK_F7),                   // f7
    plain(0x42, VK_F8),                   // f8
    plain(0x43, VK_F9),                   // f9
    plain(0x44, VK_F10),                  // f10
    plain(0x57, VK_F11),                  // f11
    plain(0x58, VK_F12),                  // f12
    plain(0x64, VK_F13),                  // f13
    plain(0x65, VK_F14),                  // f14
    plain(0x66, VK_F15),                  // f15
    plain(0x67, VK_F16),                  // f16
    plain(0x68, VK_F17),                  // f17
    plain(0x69, VK_F18),                  // f18
    plain(0x6A, VK_F19),                  // f19
    plain(0x6B, VK_F20),                  // f20
    plain(0x45, VK_NUMLOCK),              // num_lock: the keyboard layout marks it extended itself
    plain(0x46, VK_SCROLL),               // scroll_lock
    extended(0x37, VK_SNAPSHOT),          // print_screen
    {0x45, false, VK_PAUSE, true},        // pause: E1 1D 45, which no scan-code injection can express
    extended(0x22, VK_MEDIA_PLAY_PAUSE),  // media_play_pause
    extended(0x19, VK_MEDIA_NEXT_TRACK),  // media_next
    extended(0x10, VK_MEDIA_PREV_TRACK),  // media_previous
    extended(0x30, VK_VOLUME_UP),         // media_volume_up
    extended(0x2E, VK_VOLUME_DOWN),       // media_volume_down
    extended(0x20, VK_VOLUME_MUTE),       // media_volume_mute
}};

static_assert(table.back().virtual_key == VK_VOLUME_MUTE, "one entry per NamedKey, in the enum's order");

}  // namespace

ScanCode scan_code_of(NamedKey key) {
    const auto index = static_cast<std::size_t>(key);
    return index < table.size() ? table[index] : ScanCode{};
}

}  // namespace mivora::win
