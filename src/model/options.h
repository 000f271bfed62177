#pragma once

#include "model/key.h"

#include <array>
#include <optional>
#include <string_view>

namespace mivora {

// Choices among a fixed set. Each has one name table, in the order the window offers the names;
// both front ends fill their drop-downs from it.

enum class MousePattern { random, circle, square, none };
enum class Distribution { gaussian, exponential, log_normal };

template <class Option>
struct OptionName {
    Option value;
    std::string_view name;
};

template <class Option>
struct OptionNames;

// The click drop-down: the button is also the action's display name.
template <>
struct OptionNames<MouseButton> {
    static constexpr std::array<OptionName<MouseButton>, 3> table{{
        {MouseButton::left, "Left"},
        {MouseButton::right, "Right"},
        {MouseButton::middle, "Middle"},
    }};
};

template <>
struct OptionNames<MousePattern> {
    static constexpr std::array<OptionName<MousePattern>, 4> table{{
        {MousePattern::random, "Random"},
        {MousePattern::circle, "Circle"},
        {MousePattern::square, "Square"},
        {MousePattern::none, "None"},
    }};
};

template <>
struct OptionNames<Distribution> {
    static constexpr std::array<OptionName<Distribution>, 3> table{{
        {Distribution::gaussian, "Gaussian"},
        {Distribution::exponential, "Exponential"},
        {Distribution::log_normal, "Log-normal"},
    }};
};

// The option's name as the window shows it.
template <class Option>
constexpr std::string_view option_name(Option value) {
    for (const auto& entry : OptionNames<Option>::table) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

// The option shown under `name`; nothing for a name the table does not hold.
template <class Option>
constexpr std::optional<Option> option_named(std::string_view name) {
    for (const auto& entry : OptionNames<Option>::table) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The option at `index` of its table (the drop-down's choice); the first for an index past the end.
template <class Option>
constexpr Option option_at(std::size_t index) {
    const auto& table = OptionNames<Option>::table;
    return index < table.size() ? table[index].value : table.front().value;
}

// Position of the option in its table, which is its position in the drop-down.
template <class Option>
constexpr std::size_t option_index(Option value) {
    const auto& table = OptionNames<Option>::table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].value == value) return i;
    }
    return 0;
}

}  // namespace mivora
