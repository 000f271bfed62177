#include "model/settings.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

TEST(Settings, start_at_their_defaults) {
    const Settings s;
    EXPECT_TRUE(s.mouse_enabled.get());
    EXPECT_EQ(s.mouse_pattern.get(), MousePattern::random);
    EXPECT_EQ(s.mouse_speed.get(), 15);
    EXPECT_EQ(s.mouse_radius.get(), 100);
    EXPECT_TRUE(s.repeat.get());
    EXPECT_FALSE(s.humanize.get());
    EXPECT_EQ(s.human_dist.get(), Distribution::gaussian);

    struct Number {
        const NumberSetting& setting;
        double value;
        const char* text;
    };
    const Number numbers[] = {
        {s.cycle_delay, 0.1, "0.1"},         {s.human_delay_mean, 0.15, "0.15"},
        {s.human_delay_std, 0.05, "0.05"},   {s.dwell_variation, 25.0, "25.0"},
        {s.thinking_mean, 0.4, "0.4"},       {s.thinking_std, 0.15, "0.15"},
        {s.longtail_prob, 3.0, "3.0"},       {s.longtail_min, 0.5, "0.5"},
        {s.longtail_max, 2.0, "2.0"},        {s.break_prob, 5.0, "5.0"},
        {s.break_min, 3.0, "3.0"},           {s.break_max, 8.0, "8.0"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(n.setting.get(), n.value) << n.text;
        EXPECT_EQ(n.setting.text(), n.text);
    }
}

TEST(NumberSetting, text_that_is_not_a_number_keeps_the_last_number) {
    NumberSetting delay(0.1);
    delay.set_text("0.25");
    EXPECT_EQ(delay.get(), 0.25);
    for (const char* typing : {"", "abc", "-", "1,5", "nan"}) {
        delay.set_text(typing);
        EXPECT_EQ(delay.text(), typing);
        EXPECT_EQ(delay.get(), 0.25) << typing;
    }
    delay.set_text("5.");
    EXPECT_EQ(delay.get(), 5.0);
}

TEST(NumberSetting, default_text_shows_whole_numbers_with_one_decimal) {
    EXPECT_EQ(default_number_text(25.0), "25.0");
    EXPECT_EQ(default_number_text(0.15), "0.15");
    EXPECT_EQ(default_number_text(1e22), "1e+22");
}

}  // namespace
}  // namespace mivora
