#include "sequence/key_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace mivora {
namespace {

// Keys have no printer; this keeps failures readable ("named enter" against "character U+0041").
std::string describe(const Key& key) {
    if (key.is_named()) return "named " + std::string(named_key_name(key.named_key()));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "character U+%04X", static_cast<unsigned>(key.character_value()));
    return buffer;
}

std::string describe_parse(std::string_view raw) {
    try {
        return describe(parse_key(raw));
    } catch (const KeyNameError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string unknown_key_message(const std::string& quoted) {
    return "Unknown key: " + quoted +
           "\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a single character.";
}

struct NameCase {
    const char* raw;
    Key expected;
};

TEST(KeyNames, parse_key_resolves_names_in_any_case_after_trimming) {
    const NameCase cases[] = {
        {"  Enter  ", Key::named(NamedKey::enter)},
        {"SPACE", Key::named(NamedKey::space)},
        {"Space", Key::named(NamedKey::space)},
        {"ESC", Key::named(NamedKey::escape)},
        {"escape", Key::named(NamedKey::escape)},
        {"\tShift_R\n", Key::named(NamedKey::shift_r)},
        {"F12", Key::named(NamedKey::f12)},
        // Every Unicode white-space character is trimmed, not just ASCII blanks.
        {"\u3000F1\u0085", Key::named(NamedKey::f1)},
        {"\u00a0\u2028caps_lock\u2029\u202f", Key::named(NamedKey::caps_lock)},
        // KELVIN SIGN lower-cases to a plain k.
        {"BAC\u212aSPACE", Key::named(NamedKey::backspace)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(describe_parse(c.raw), describe(c.expected));
    }
}

TEST(KeyNames, parse_key_prefers_the_table_over_the_aliases) {
    const NameCase cases[] = {
        // In the table: the key without regard to side, not the alias target.
        {"CTRL", Key::named(NamedKey::ctrl)},
        {"alt", Key::named(NamedKey::alt)},
        {"Shift", Key::named(NamedKey::shift)},
        // Only reachable through the aliases.
        {"Control", Key::named(NamedKey::ctrl_l)},
        {"WIN", Key::named(NamedKey::cmd)},
        {"Windows", Key::named(NamedKey::cmd)},
        {"Del", Key::named(NamedKey::delete_key)},
        {"ins", Key::named(NamedKey::insert)},
        {"PgUp", Key::named(NamedKey::page_up)},
        {"pgdn", Key::named(NamedKey::page_down)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(describe_parse(c.raw), describe(c.expected));
    }
}

TEST(KeyNames, every_suggested_name_resolves_to_the_named_key_of_that_name) {
    for (const std::string_view name : common_keys) {
        SCOPED_TRACE(name);
        const Key key = parse_key(name);
        ASSERT_TRUE(key.is_named());
        EXPECT_EQ(named_key_name(key.named_key()), name);
    }
}

TEST(KeyNames, parse_key_makes_one_code_point_a_character_key_as_typed) {
    const NameCase cases[] = {
        {"a", Key::character(U'a')},           {"A", Key::character(U'A')},
        {"7", Key::character(U'7')},           {" ; ", Key::character(U';')},
        {"\u00e9", Key::character(U'\u00e9')},  // two bytes, one character
        {"\u0130", Key::character(U'\u0130')},  // lower-cases to two code points, but typed as one
        {"\u212a", Key::character(U'\u212a')},  // case is kept: not the k it lower-cases to
        {"\u00df", Key::character(U'\u00df')}, {"\U0001f600", Key::character(U'\U0001f600')},
        {"\u200b", Key::character(U'\u200b')},  // not white space, so not trimmed away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(describe_parse(c.raw), describe(c.expected));
    }
}

TEST(KeyNames, parse_key_of_nothing_but_white_space_fails_as_empty) {
    for (const char* raw : {"", "   ", "\t\r\n", "\u3000\u0085\u00a0", "\u2028"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(describe_parse(raw), "error: Key name cannot be empty.");
    }
}

TEST(KeyNames, parse_key_of_an_unknown_name_quotes_it_in_the_message) {
    EXPECT_EQ(describe_parse("ab"),
              "error: Unknown key: 'ab'\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a single "
              "character.");

    struct Case {
        const char* raw;
        const char* quoted;  // as Python's repr() writes the trimmed name
    };
    const Case cases[] = {
        {"it's", "\"it's\""},
        {"  foo bar  ", "'foo bar'"},
        {"a'b\"c", "'a\\'b\"c'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"back\\slash", "'back\\\\slash'"},
        {"a\tb", "'a\\tb'"},
        {"a\r\nb", "'a\\r\\nb'"},
        {"bell\x07\x7f", "'bell\\x07\\x7f'"},
        {"zero\u200bwidth", "'zero\\u200bwidth'"},
        {"no\u00a0break", "'no\\xa0break'"},
        {"line\u2028sep", "'line\\u2028sep'"},
        {"tag\U000e0001", "'tag\\U000e0001'"},
        {"\ue000pua", "'\\ue000pua'"},
        {"x\ufdd0", "'x\\ufdd0'"},
        {"caf\u00e9s", "'caf\u00e9s'"},
        {"\U0001f600\U0001f600", "'\U0001f600\U0001f600'"},
        // Full lower-casing turns the dotted capital I into "i" plus a combining dot, so this is not
        // "insert" (a simple one-to-one mapping would have accepted it).
        {"\u0130nsert", "'\u0130nsert'"},
        {"a\xff", "'a\ufffd'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(describe_parse(c.raw), "error: " + unknown_key_message(c.quoted));
    }
}

TEST(KeyNames, parse_key_takes_malformed_utf8_as_replacement_characters) {
    // A truncated sequence is one replacement character, hence one character key.
    EXPECT_EQ(describe_parse("\xe2\x82"), describe(Key::character(U'\ufffd')));
    // An encoded surrogate is three.
    EXPECT_EQ(describe_parse("\xed\xa0\x80"), "error: " + unknown_key_message("'\ufffd\ufffd\ufffd'"));
}

TEST(KeyNames, parse_mouse_button_matches_whole_names_in_any_case_and_refuses_the_rest) {
    struct Case {
        const char* name;
        std::optional<MouseButton> expected;  // nothing: refused
    };
    const Case cases[] = {
        {"Right", MouseButton::right}, {"RIGHT", MouseButton::right}, {"Middle", MouseButton::middle},
        {"middle", MouseButton::middle}, {"Left", MouseButton::left}, {"left", MouseButton::left},
        {"", std::nullopt}, {" right", std::nullopt}, {"middle ", std::nullopt}, {"centre", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(parse_mouse_button(c.name), *c.expected);
        } else {
            EXPECT_THROW(parse_mouse_button(c.name), KeyNameError);
        }
    }
}

TEST(QuotedLiteral, chooses_the_quote_like_python_repr) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"", "''"},       {"'", "\"'\""},          {"\"", "'\"'"}, {"'\"", "'\\'\"'"},
        {"\\", "'\\\\'"}, {"\\'", "\"\\\\'\""},  // double quotes enclose: the single quote stays, the backslash doubles
        {" ", "' '"},     {"\u3000", "'\\u3000'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoted_literal(c.name), c.expected);
    }
}

}  // namespace
}  // namespace mivora
