#pragma once

#include <optional>
#include <string_view>

namespace mivora {

// Reads a number as typed into a hold-time or settings field: white space around it, an optional
// sign, then digits with an optional point and fraction, or a point and digits, then an optional
// exponent; or inf/infinity in any case. Anything else (a comma, nan, "") gives nothing.
// A magnitude beyond double's range reads as infinity, one below it as zero.
std::optional<double> parse_number(std::string_view text);

}  // namespace mivora
