#include "ui/common/spoken_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace mivora {
namespace {

// A screen reader user tells inputs apart by their names alone: each input has one, and no two
// inputs share one.
TEST(SpokenNames, every_input_has_a_name_of_its_own) {
    std::set<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(InputField::break_to); ++i) {
        const auto input = static_cast<InputField>(i);
        int entries = 0;
        for (const SpokenName& entry : spoken_names) entries += entry.input == input;
        EXPECT_EQ(entries, 1) << "input " << i;
        EXPECT_FALSE(spoken_name(input).empty()) << "input " << i;
        EXPECT_TRUE(names.insert(spoken_name(input)).second) << spoken_name(input) << " names two inputs";
    }
}

}  // namespace
}  // namespace mivora
