// The list row of an action built from fuzzed fields reads back to those fields: the tag, the name
// byte for byte, the hold to two decimals (as printf rounds the exact double, or "inf"), and the
// important mark.
//
// Input: byte 0 holds flags (bit 0 important; bits 1-2 the action type "key", "mouse", "Key" or "";
// bit 3 a typed hold of whole milliseconds instead of a raw double), bytes 1-8 the hold, the rest
// the name.
#include "fuzz_support.h"
#include "row_parser.h"
#include "sequence/row_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivora;
    using namespace mivora::fuzz;
    if (size < 9) return 0;
    const std::uint8_t flags = data[0];
    double hold = 0;
    if (flags & 8) {
        std::uint32_t millis = 0;
        std::memcpy(&millis, data + 1, sizeof millis);
        hold = millis / 1000.0;
    } else {
        std::memcpy(&hold, data + 1, sizeof hold);
    }
    if (std::isnan(hold)) return 0;
    if (hold < 0) hold = -hold;  // holds are never below zero; -0.0 stays, as typed "-0"

    Action action;
    if (flags & 2) action.input = MouseButton::left;
    action.base_duration = hold;
    action.name.assign(reinterpret_cast<const char*>(data + 9), size - 9);
    action.important = (flags & 1) != 0;

    const std::string row = format_row(action);
    const auto parsed = parse_row(row);
    FUZZ_CHECK(parsed.has_value(), "not a row: " + printable(row));
    FUZZ_CHECK(parsed->key == action.is_key(), "the tag: " + printable(row));
    FUZZ_CHECK(parsed->name == action.name, "the name: " + printable(row));
    FUZZ_CHECK(parsed->important == action.important, "the mark: " + printable(row));
    std::string expected = "inf";
    if (!std::isinf(hold)) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.2f", hold);
        expected = buf;
    }
    FUZZ_CHECK(parsed->seconds == expected, "the hold: " + printable(row) + " for " + expected);
    return 0;
}
