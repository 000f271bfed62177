#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mivora {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colours of the status line (the latest problem), of the tip and notice under the panels and of
// the donation link, in each window.
inline constexpr Rgb problem_color{0xB0, 0x00, 0x20};
inline constexpr Rgb footer_text_color{128, 128, 128};  // "gray"
inline constexpr Rgb link_color{0, 0, 255};             // "blue"

// The colours the window names ("#4CAF50", "red", "green", "gray", "blue", "white"), with the
// values Qt gives those names, so that both front ends show the same colours. Nothing for any other
// text.
std::optional<Rgb> parse_color(std::string_view text);

// The colour of a pressed button: each channel at 80 %, as Qt's darker(125).
Rgb darker(Rgb color);

}  // namespace mivora
