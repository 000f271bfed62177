#pragma once

#include "model/action.h"

#include <string>

namespace mivora {

// A number with exactly two decimals, rounded from the exact double with ties to even
// ("0.12" for 0.125, "2.67" for 2.675), "inf" for infinity and "-0.00" for negative zero.
std::string format_seconds(double seconds);

// The list row of one action: "[KEY] space (0.10s)", "[CLICK] Left (0.05s)  ***IMPORTANT***".
std::string format_row(const Action& action);

}  // namespace mivora
