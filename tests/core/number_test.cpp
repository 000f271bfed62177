#include "text/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mivora {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Accepted {
    const char* text;
    double value;
};

TEST(ParseNumber, accepts_every_form_of_the_grammar) {
    const Accepted cases[] = {
        {"0.1", 0.1},      {" 0.5 ", 0.5},     {"\t2\n", 2.0},    {"1e-1", 0.1},     {"5.", 5.0},
        {".5", 0.5},       {"+2", 2.0},        {"-3.25", -3.25},  {"1E3", 1000.0},   {"2.5e+2", 250.0},
        {"007", 7.0},      {"0", 0.0},         {"inf", inf},      {"Infinity", inf}, {"-INF", -inf},
        {"+iNfInItY", inf}, {"1e400", inf},    {"1e-400", 0.0},   {"0.000e999", 0.0},
    };
    for (const auto& c : cases) {
        const auto v = parse_number(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(ParseNumber, keeps_the_sign_of_zero) {
    const auto v = parse_number("-0");
    ASSERT_TRUE(v);
    EXPECT_TRUE(std::signbit(*v));
}

TEST(ParseNumber, refuses_everything_else) {
    for (const char* text : {"", "   ", "abc", "1,5", "nan", "NaN", "-nan", ".", "e5", "1e", "1e+", "--1", "+-1",
                             "1 2", "0x10", "1_000", "inff", "in", "1.2.3", "1e5.5", "٣"}) {
        EXPECT_FALSE(parse_number(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace mivora
