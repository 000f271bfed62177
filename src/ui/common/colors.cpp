#include "ui/common/colors.h"

#include <array>
#include <utility>

namespace mivora {
namespace {

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

std::optional<Rgb> parse_color(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, Rgb>, 6> named{{
        {"red", {255, 0, 0}},
        {"green", {0, 128, 0}},
        {"gray", {128, 128, 128}},
        {"blue", {0, 0, 255}},
        {"white", {255, 255, 255}},
        {"black", {0, 0, 0}},
    }};
    for (const auto& [name, rgb] : named)
        if (name == text) return rgb;
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<int, 6> digits{};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto d = hex_digit(text[i + 1]);
        if (!d) return std::nullopt;
        digits[i] = *d;
    }
    return Rgb{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
               static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
               static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
}

Rgb darker(Rgb color) {
    const auto channel = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 100 / 125); };
    return {channel(color.red), channel(color.green), channel(color.blue)};
}

}  // namespace mivora
