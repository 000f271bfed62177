#pragma once

#include "model/key.h"

#include <string>

namespace mivora {

// One step of the sequence. A value: never changed in place; a change replaces it whole.
struct Action {
    Input input;                           // what is pressed; its kind is the action's kind
    double base_duration = 0.0;            // hold time in seconds, >= 0, possibly infinite
    std::string name;                      // display name as typed (trimmed), or "Left"/"Right"/"Middle"
    bool important = false;

    bool is_key() const { return std::holds_alternative<Key>(input); }

    friend bool operator==(const Action&, const Action&) = default;
};

}  // namespace mivora
