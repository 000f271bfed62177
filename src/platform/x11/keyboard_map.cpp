#include "platform/x11/keyboard_map.h"

#include "platform/x11/keysyms.h"
#include "platform/input.h"

namespace mivora::x11 {

KeyboardMap::KeyboardMap(::Display* display)
    : desc_(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd)) {
    if (desc_ == nullptr || desc_->map == nullptr) {
        if (desc_ != nullptr) XkbFreeKeyboard(desc_, 0, True);
        throw InputError("Cannot read the keyboard map from the X server");
    }
    if (XkbGetState(display, XkbUseCoreKbd, &state_) != Success) {
        XkbFreeKeyboard(desc_, 0, True);
        throw InputError("Cannot read the keyboard state from the X server");
    }
}

KeyboardMap::~KeyboardMap() {
    XkbFreeKeyboard(desc_, 0, True);
}

// The group a key uses while the keyboard is in the active group: a key with fewer groups folds the
// active one into range as its own settings say.
int KeyboardMap::group_of(KeyCode code) const {
    const int groups = XkbKeyNumGroups(desc_, code);
    if (groups == 0) return -1;
    const int active = state_.group;
    if (active < groups) return active;
    const unsigned char info = XkbKeyGroupInfo(desc_, code);
    switch (XkbOutOfRangeGroupAction(info)) {
        case XkbClampIntoRange:
            return groups - 1;
        case XkbRedirectIntoRange: {
            const int target = XkbOutOfRangeGroupNumber(info);
            return target < groups ? target : 0;
        }
        default:
            return active % groups;
    }
}

// The shift level the server picks for a key under `modifiers`, by the key type's own table.
int KeyboardMap::level_of(KeyCode code, int group, unsigned modifiers) const {
    const XkbKeyTypePtr type = XkbKeyKeyType(desc_, code, group);
    const unsigned relevant = modifiers & type->mods.mask;
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (entry.active && entry.mods.mask == relevant) return entry.level;
    }
    return 0;
}

std::optional<KeyCode> KeyboardMap::find_keysym(KeySym sym) const {
    for (const auto& [asked, found] : keysyms_found_) {
        if (asked == sym) return found;
    }
    std::optional<KeyCode> found;
    // Only the active group counts: a key that has `sym` in another group types something else now.
    for (int code = desc_->min_key_code; code <= desc_->max_key_code && !found; ++code) {
        const int group = group_of(static_cast<KeyCode>(code));
        if (group >= 0 && XkbKeySymEntry(desc_, code, 0, group) == sym) found = static_cast<KeyCode>(code);
    }
    keysyms_found_.emplace_back(sym, found);
    return found;
}

std::optional<KeyPlace> KeyboardMap::find_character(char32_t c) const {
    for (const auto& [asked, found] : characters_found_) {
        if (asked == c) return found;
    }
    characters_found_.emplace_back(c, search_character(c));
    return characters_found_.back().second;
}

std::optional<KeyPlace> KeyboardMap::search_character(char32_t c) const {
    const unsigned modifiers = state_.mods;
    std::optional<KeyPlace> with_shift;
    for (int code = desc_->min_key_code; code <= desc_->max_key_code; ++code) {
        const int group = group_of(static_cast<KeyCode>(code));
        if (group < 0) continue;
        const int width = XkbKeyGroupWidth(desc_, code, group);
        for (const bool shift : {false, true}) {
            if (shift && (with_shift || (modifiers & ShiftMask))) continue;
            const int level = level_of(static_cast<KeyCode>(code), group, modifiers | (shift ? ShiftMask : 0));
            if (level >= width) continue;
            if (keysym_character(XkbKeySymEntry(desc_, code, level, group)) != c) continue;
            if (!shift) return KeyPlace{static_cast<KeyCode>(code), false};
            with_shift = KeyPlace{static_cast<KeyCode>(code), true};
        }
    }
    return with_shift;
}

std::vector<KeyPlace> KeyboardMap::all_places_of(char32_t c) const {
    std::vector<KeyPlace> places;
    for (int code = desc_->min_key_code; code <= desc_->max_key_code; ++code) {
        const int group = group_of(static_cast<KeyCode>(code));
        if (group < 0) continue;
        const int width = XkbKeyGroupWidth(desc_, code, group);
        for (int level = 0; level < width; ++level) {
            if (keysym_character(XkbKeySymEntry(desc_, code, level, group)) != c) continue;
            places.push_back({static_cast<KeyCode>(code), level > 0});
            break;
        }
    }
    return places;
}

std::vector<KeyCode> KeyboardMap::unused_codes() const {
    std::vector<KeyCode> codes;
    for (int code = desc_->min_key_code; code <= desc_->max_key_code; ++code) {
        if (XkbKeyNumSyms(desc_, code) == 0) codes.push_back(static_cast<KeyCode>(code));
    }
    return codes;
}

}  // namespace mivora::x11
