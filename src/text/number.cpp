#include "text/number.h"

#include "text/utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace mivora {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// Checks the decimal grammar of an unsigned number; on success tells where the digits of the
// mantissa start being significant so that an out-of-range result can be told huge from tiny.
bool is_decimal(std::string_view s) {
    std::size_t i = 0;
    std::size_t int_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
    std::size_t frac_digits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

// from_chars reports a result beyond double's range without a value: decide from the decimal
// exponent whether it overflowed (infinity) or underflowed (zero).
double out_of_range_value(std::string_view s) {
    long long exponent = 0;
    const auto e = s.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view digits = s.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 1'000'000'000) break;
        }
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = s.substr(0, e);
    const auto point = mantissa.find('.');
    const std::string_view int_part = mantissa.substr(0, point);
    const auto first_nonzero_int = int_part.find_first_not_of('0');
    long long magnitude = 0;  // decimal position of the leading significant digit
    if (first_nonzero_int != std::string_view::npos) {
        magnitude = static_cast<long long>(int_part.size() - first_nonzero_int);
    } else if (point != std::string_view::npos) {
        const std::string_view frac = mantissa.substr(point + 1);
        const auto first_nonzero_frac = frac.find_first_not_of('0');
        if (first_nonzero_frac == std::string_view::npos) return 0.0;
        magnitude = -static_cast<long long>(first_nonzero_frac);
    }
    return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
    std::string_view s = trim_white_space(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double value = 0.0;
    if (equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity")) {
        value = std::numeric_limits<double>::infinity();
    } else if (is_decimal(s)) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            value = out_of_range_value(s);
        } else if (ec != std::errc{} || end != s.data() + s.size()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace mivora
