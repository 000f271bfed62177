#include "model/build_info.h"
#include "ui/common/colors.h"
#include "ui/common/measures.h"
#include "ui/common/run_look.h"
#include "ui/common/texts.h"
#include "ui/common/window_size.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

TEST(Scaled, device_independent_pixels_to_device_pixels_round_to_nearest) {
    const struct {
        int length;
        int dpi;
        int pixels;
    } cases[] = {{1000, 96, 1000}, {1000, 144, 1500}, {900, 120, 1125}, {5, 144, 8},    {3, 120, 4},
                 {1, 96, 1},       {0, 192, 0},       {-5, 144, -8},    {280, 168, 490}};
    for (const auto& c : cases) EXPECT_EQ(scaled(c.length, c.dpi), c.pixels) << c.length << " at " << c.dpi;
}

TEST(CharacterMeasures, characters_times_the_average_width_plus_the_frame) {
    EXPECT_EQ(width_in_chars(14, 7, 24), 122);
    EXPECT_EQ(width_in_chars(0, 7, 6), 6);
    EXPECT_EQ(height_in_lines(16, 15, 4), 244);
    EXPECT_EQ(height_in_lines(2, 23, 8), 54);
}

TEST(WindowSizes, design_sizes_scaled_and_never_larger_than_the_available_area) {
    const struct {
        const char* what;
        PixelSize available;
        int dpi;
        PixelSize initial;
        PixelSize minimum;
    } cases[] = {
        {"large screen at 96 dpi", {1920, 1040}, 96, {1000, 900}, {900, 760}},
        {"large screen at 144 dpi", {3840, 2100}, 144, {1500, 1350}, {1350, 1140}},
        {"laptop at 150%: height clamped", {1366, 728}, 144, {1366, 728}, {1350, 728}},
        {"small screen: both clamped both ways", {800, 560}, 96, {800, 560}, {800, 560}},
        {"short screen only", {1280, 800}, 96, {1000, 800}, {900, 760}},
        {"nothing available", {0, 0}, 96, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const WindowSizes sizes = window_sizes(c.available, c.dpi);
        EXPECT_EQ(sizes.initial, c.initial) << c.what;
        EXPECT_EQ(sizes.minimum, c.minimum) << c.what;
    }
}

TEST(Texts, titles_carry_the_version_and_the_agreement_shows_without_outer_blank_lines) {
    const std::string title = "Mivora v" + std::string(APP_VERSION);
    EXPECT_EQ(texts::window_title(), title);
    EXPECT_EQ(texts::about_title(), title + " \xE2\x80\x94 End User License Agreement");
    const std::string eula = texts::eula_display_text();
    ASSERT_FALSE(eula.empty());
    EXPECT_NE(eula.front(), '\n');
    EXPECT_NE(eula.front(), ' ');
    EXPECT_NE(eula.back(), '\n');
    EXPECT_EQ(eula.find('\r'), std::string::npos);
    EXPECT_NE(eula.find("\n\n"), std::string::npos) << "blank lines inside the text stay";
}

TEST(Colors, the_run_looks_and_footer_colours_are_the_ones_qt_gives_their_names) {
    const struct {
        const char* text;
        std::optional<Rgb> rgb;
    } cases[] = {
        {"#4CAF50", stopped_look.button_background},
        {"#f44336", running_look.button_background},
        {"red", stopped_look.status_color},
        {"green", running_look.status_color},
        {"white", stopped_look.button_text_color},
        {"white", running_look.button_text_color},
        {"gray", footer_text_color},
        {"blue", link_color},
        {"#b00020", problem_color},
        {"#4caf50", Rgb{0x4C, 0xAF, 0x50}},
        {"#4CAF5", std::nullopt},
        {"#4CAF5G", std::nullopt},
        {"4CAF500", std::nullopt},
        {"purple", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_color(c.text), c.rgb) << '"' << c.text << '"';
    EXPECT_EQ(darker(Rgb{0x4C, 0xAF, 0x50}), (Rgb{60, 140, 64}));
}

}  // namespace
}  // namespace mivora
