#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mivora::fuzz {

// The fields of a list row read back: "[KEY] name (0.10s)  ***IMPORTANT***".
struct ParsedRow {
    bool key = false;
    std::string name;
    std::string seconds;  // as shown: "0.10", "-0.00" or "inf"
    bool important = false;
};

// Reads a row from the right, where its shape is fixed, so that a name holding " (", "s)" or the
// mark itself stays whole. Gives nothing for text that is not a row.
std::optional<ParsedRow> parse_row(std::string_view row);

}  // namespace mivora::fuzz
