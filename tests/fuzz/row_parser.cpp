#include "row_parser.h"

namespace mivora::fuzz {
namespace {

constexpr std::string_view mark = "  ***IMPORTANT***";

bool is_shown_seconds(std::string_view s) {
    if (s == "inf") return true;
    if (s.starts_with('-')) s.remove_prefix(1);
    const auto point = s.find('.');
    if (point == std::string_view::npos || point == 0 || s.size() - point != 3) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != point && (s[i] < '0' || s[i] > '9')) return false;
    }
    return true;
}

}  // namespace

std::optional<ParsedRow> parse_row(std::string_view row) {
    ParsedRow parsed;
    if (row.starts_with("[KEY] ")) {
        parsed.key = true;
        row.remove_prefix(6);
    } else if (row.starts_with("[CLICK] ")) {
        row.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    // A row without the mark ends in "s)", so a name ending in the mark cannot be mistaken for it.
    parsed.important = row.ends_with(mark);
    if (parsed.important) row.remove_suffix(mark.size());
    if (!row.ends_with("s)")) return std::nullopt;
    row.remove_suffix(2);
    const auto open = row.rfind(" (");
    if (open == std::string_view::npos) return std::nullopt;
    parsed.seconds = row.substr(open + 2);
    if (!is_shown_seconds(parsed.seconds)) return std::nullopt;
    parsed.name = row.substr(0, open);
    return parsed;
}

}  // namespace mivora::fuzz
