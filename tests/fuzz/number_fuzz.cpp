// The number reader behind the hold-time entries and the settings fields, on any bytes. It reads
// exactly the texts of its grammar, to the double strtod gives; a hold is refused with the one
// dialog or is a number >= 0; a settings field keeps its text and its last good number.
#include "model/settings.h"
#include "fuzz_support.h"
#include "sequence/editor.h"
#include "text/number.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace mivora::fuzz {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// The grammar, as a user would read it: sign? ( digits ( "." digits? )? | "." digits ) exponent?,
// or sign? inf / infinity in any case.
bool in_grammar(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (equals_ignoring_ascii_case(s, "inf") || equals_ignoring_ascii_case(s, "infinity")) return true;
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        return i - start;
    };
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

bool same_double(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class HoldEntry final : public SequenceView {
public:
    std::string key_name_text() override { return {}; }
    std::string key_hold_text() override { return {}; }
    MouseButton click_button() override { return MouseButton::left; }
    std::string click_hold_text() override { return hold_text; }
    void clear_rows() override {}
    void append_row(const std::string&) override {}
    std::optional<std::size_t> selected_row() override { return std::nullopt; }
    void select_row(std::size_t) override {}
    void show_error(const std::string& title, const std::string& message) override {
        FUZZ_CHECK(title == "Invalid duration" && message == "Hold time must be a number >= 0.",
                   title + ": " + message);
        ++errors;
    }
    std::string hold_text;
    int errors = 0;
};

}  // namespace
}  // namespace mivora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivora;
    using namespace mivora::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view trimmed = trim(text);
    const auto value = parse_number(text);

    FUZZ_CHECK(value.has_value() == in_grammar(trimmed), "read or refused against the grammar: " + printable(text));
    if (value) {
        FUZZ_CHECK(!std::isnan(*value), printable(text));
        // glibc's strtod rounds correctly too; only the far end of the subnormals may differ, where a
        // hold or a setting is zero for every purpose.
        const double expected = std::strtod(std::string(trimmed).c_str(), nullptr);
        const bool both_tiny = std::fabs(*value) < 1e-300 && std::fabs(expected) < 1e-300 &&
                               std::signbit(*value) == std::signbit(expected);
        FUZZ_CHECK(same_double(*value, expected) || both_tiny, "differs from strtod: " + printable(text));
    }

    // A hold time: refused with the one dialog, or a number >= 0.
    std::vector<Action> sequence;
    std::mutex sequence_lock;
    HoldEntry entry;
    entry.hold_text = text;
    SequenceEditor editor(sequence, sequence_lock, entry);
    editor.add_click();
    const std::optional<double> hold =
        sequence.empty() ? std::nullopt : std::optional<double>(sequence.front().base_duration);
    if (hold) {
        FUZZ_CHECK(*hold >= 0 && entry.errors == 0, printable(text));
        FUZZ_CHECK(value && same_double(*hold, *value), printable(text));
    } else {
        FUZZ_CHECK(entry.errors == 1, printable(text));
        FUZZ_CHECK(!value || !(*value >= 0), "a good hold refused: " + printable(text));
    }

    // A settings field: the text as typed, the number it reads as or else the previous one.
    NumberSetting setting(0.25);
    setting.set_text(text);
    FUZZ_CHECK(setting.text() == text, printable(text));
    FUZZ_CHECK(same_double(setting.get(), value ? *value : 0.25), printable(text));
    return 0;
}
