#include "sequence/row_format.h"

#include <charconv>
#include <cmath>

namespace mivora {

std::string format_seconds(double seconds) {
    if (std::isinf(seconds)) return seconds > 0 ? "inf" : "-inf";
    if (std::isnan(seconds)) return "nan";
    // to_chars in fixed precision rounds the exact binary value, the same on every platform.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 2);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

std::string format_row(const Action& action) {
    std::string row = action.is_key() ? "[KEY] " : "[CLICK] ";
    row += action.name;
    row += " (";
    row += format_seconds(action.base_duration);
    row += "s)";
    if (action.important) row += "  ***IMPORTANT***";
    return row;
}

}  // namespace mivora
