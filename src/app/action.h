#pragma once

#include "platform/key.h"

#include <string>
#include <variant>

namespace mivora {

// One step of the sequence. A value: never changed in place; a change replaces it whole.
struct Action {
    std::string action_type;                   // "key"; any other value is played as a mouse action
    std::variant<Key, MouseButton> action_obj;  // the key for "key", the button otherwise
    double base_duration = 0.0;                // hold time in seconds, >= 0, possibly infinite
    std::string name;                          // display name as typed (trimmed), or "Left"/"Right"/"Middle"
    bool important = false;

    bool is_key() const { return action_type == "key"; }

    friend bool operator==(const Action&, const Action&) = default;
};

}  // namespace mivora
