#include "model/key.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mivora {
namespace {

struct Entry {
    std::string_view name;
    NamedKey key;
};

// Canonical names first: named_key_name() returns the first name listed for a key.
constexpr std::array<Entry, 63> table{{
    {"space", NamedKey::space},
    {"enter", NamedKey::enter},
    {"tab", NamedKey::tab},
    {"backspace", NamedKey::backspace},
    {"delete", NamedKey::delete_key},
    {"insert", NamedKey::insert},
    {"home", NamedKey::home},
    {"end", NamedKey::end},
    {"caps_lock", NamedKey::caps_lock},
    {"escape", NamedKey::escape},
    {"esc", NamedKey::escape},
    {"shift", NamedKey::shift},
    {"shift_l", NamedKey::shift_l},
    {"shift_r", NamedKey::shift_r},
    {"ctrl", NamedKey::ctrl},
    {"ctrl_l", NamedKey::ctrl_l},
    {"ctrl_r", NamedKey::ctrl_r},
    {"alt", NamedKey::alt},
    {"alt_l", NamedKey::alt_l},
    {"alt_r", NamedKey::alt_r},
    {"alt_gr", NamedKey::alt_gr},
    {"cmd", NamedKey::cmd},
    {"cmd_l", NamedKey::cmd},
    {"cmd_r", NamedKey::cmd_r},
    {"menu", NamedKey::menu},
    {"up", NamedKey::up},
    {"down", NamedKey::down},
    {"left", NamedKey::left},
    {"right", NamedKey::right},
    {"pageup", NamedKey::page_up},
    {"pagedown", NamedKey::page_down},
    {"f1", NamedKey::f1},
    {"f2", NamedKey::f2},
    {"f3", NamedKey::f3},
    {"f4", NamedKey::f4},
    {"f5", NamedKey::f5},
    {"f6", NamedKey::f6},
    {"f7", NamedKey::f7},
    {"f8", NamedKey::f8},
    {"f9", NamedKey::f9},
    {"f10", NamedKey::f10},
    {"f11", NamedKey::f11},
    {"f12", NamedKey::f12},
    {"f13", NamedKey::f13},
    {"f14", NamedKey::f14},
    {"f15", NamedKey::f15},
    {"f16", NamedKey::f16},
    {"f17", NamedKey::f17},
    {"f18", NamedKey::f18},
    {"f19", NamedKey::f19},
    {"f20", NamedKey::f20},
    {"num_lock", NamedKey::num_lock},
    {"scroll_lock", NamedKey::scroll_lock},
    {"print_screen", NamedKey::print_screen},
    {"pause", NamedKey::pause},
    {"media_play_pause", NamedKey::media_play_pause},
    {"media_next", NamedKey::media_next},
    {"media_previous", NamedKey::media_previous},
    {"media_volume_up", NamedKey::media_volume_up},
    {"media_volume_down", NamedKey::media_volume_down},
    {"media_volume_mute", NamedKey::media_volume_mute},
    {"page_up", NamedKey::page_up},
    {"page_down", NamedKey::page_down},
}};

}  // namespace

std::optional<NamedKey> lookup_named_key(std::string_view lower_name) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.name == lower_name; });
    if (it == table.end()) return std::nullopt;
    return it->key;
}

std::string_view named_key_name(NamedKey key) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.key == key; });
    return it == table.end() ? std::string_view("?") : it->name;
}

}  // namespace mivora
