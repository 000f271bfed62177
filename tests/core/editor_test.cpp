#include "sequence/editor.h"
#include "sequence/row_format.h"
#include "test_support.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace mivora {
namespace {

using test::Dialog;
using test::FakeView;

class Editor : public ::testing::Test {
protected:
    Editor() { view.watched_lock = &sequence_lock; }
    ~Editor() override { EXPECT_EQ(view.dialogs_under_lock, 0) << "a dialog was shown while sequence_lock was held"; }

    void add_key(const std::string& name, const std::string& hold = "0.1") {
        view.key_name = name;
        view.key_hold = hold;
        editor.add_key();
    }
    // Adds the keys a, b, c, ... and leaves nothing selected.
    void add_keys(const std::string& names) {
        for (char c : names) add_key(std::string(1, c));
        view.selection.reset();
    }
    std::string names() const {
        std::string s;
        for (const auto& a : sequence) s += a.name;
        return s;
    }

    std::vector<Action> sequence;
    std::mutex sequence_lock;
    FakeView view;
    SequenceEditor editor{sequence, sequence_lock, view};
};

TEST_F(Editor, initial_inputs_add_the_default_key_and_click_rows) {
    editor.add_key();
    EXPECT_EQ(view.rows, std::vector<std::string>{"[KEY] space (0.10s)"});
    EXPECT_EQ(view.selection, 0u);
    editor.add_click();
    EXPECT_EQ(view.rows, (std::vector<std::string>{"[KEY] space (0.10s)", "[CLICK] Left (0.05s)"}));
    EXPECT_EQ(view.selection, 1u);
    EXPECT_EQ(sequence[0], (Action{Key::named(NamedKey::space), 0.1, "space", false}));
    EXPECT_EQ(sequence[1], (Action{MouseButton::left, 0.05, "Left", false}));
}

TEST_F(Editor, key_name_is_trimmed_and_kept_as_typed) {
    add_key("  Enter  ", "0.25");
    EXPECT_EQ(view.rows.back(), "[KEY] Enter (0.25s)");
    EXPECT_EQ(sequence.back().input, (Input(Key::named(NamedKey::enter))));
    EXPECT_EQ(view.key_name, "  Enter  ") << "inputs keep their text";
}

TEST_F(Editor, the_chosen_button_is_clicked_and_named_from_the_name_table) {
    for (const auto& [button, name] : {std::pair{MouseButton::right, "Right"}, {MouseButton::middle, "Middle"},
                                       {MouseButton::left, "Left"}}) {
        view.click = button;
        editor.add_click();
        EXPECT_EQ(sequence.back().input, Input(button));
        EXPECT_EQ(sequence.back().name, name);
        EXPECT_EQ(view.rows.back(), std::string("[CLICK] ") + name + " (0.05s)");
    }
}

struct BadInput {
    const char* name;
    const char* hold;
    std::optional<Dialog> dialog;  // the one dialog shown, if any
};

TEST_F(Editor, the_first_problem_in_command_order_is_the_one_reported) {
    const Dialog bad_hold{"Invalid duration", "Hold time must be a number >= 0."};
    const Dialog unknown_ab{"Invalid key",
                            "Unknown key: 'ab'\nUse names like 'space', 'enter', 'shift_l', 'ctrl_l', 'f1' or a "
                            "single character."};
    const BadInput cases[] = {
        {"   ", "abc", std::nullopt},  // an empty name silences everything
        {"", "0.1", std::nullopt},
        {"ab", "abc", bad_hold},       // the hold is checked before the name
        {"ab", "0.1", unknown_ab},
        {"space", "-0.5", bad_hold},
    };
    for (const auto& c : cases) {
        view.errors.clear();
        add_key(c.name, c.hold);
        if (c.dialog) {
            EXPECT_EQ(view.errors, std::vector<Dialog>{*c.dialog}) << c.name << " / " << c.hold;
        } else {
            EXPECT_TRUE(view.errors.empty()) << c.name << " / " << c.hold;
        }
    }
    EXPECT_TRUE(sequence.empty());
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(Editor, hold_times_follow_the_number_grammar) {
    const std::pair<const char*, const char*> accepted[] = {
        {" 0.5 ", "0.50"}, {"1e-1", "0.10"}, {"0", "0.00"}, {"inf", "inf"}, {"5.", "5.00"},
        {".5", "0.50"},    {"+2", "2.00"},   {"-0", "-0.00"}, {"INFINITY", "inf"},
    };
    for (const auto& [hold, shown] : accepted) {
        add_key("a", hold);
        EXPECT_EQ(view.rows.back(), std::string("[KEY] a (") + shown + "s)") << hold;
    }
    EXPECT_TRUE(view.errors.empty());
    for (const char* hold : {"-0.5", "abc", "1,5", "", "nan", "-inf", "."}) {
        view.errors.clear();
        view.click_hold = hold;
        editor.add_click();
        EXPECT_EQ(view.errors.size(), 1u) << hold;
    }
    EXPECT_EQ(sequence.size(), std::size(accepted));
}

TEST_F(Editor, same_inputs_twice_give_two_rows_and_adding_selects_the_new_last_row) {
    add_keys("ab");
    view.selection = 0;
    add_key("a");
    EXPECT_EQ(view.rows[0], view.rows[2]);
    EXPECT_EQ(view.selection, 2u);
}

TEST_F(Editor, toggle_important_marks_and_unmarks_keeping_the_selection) {
    add_keys("abc");
    view.selection = 1;
    editor.toggle_important();
    EXPECT_EQ(view.rows[1], "[KEY] b (0.10s)  ***IMPORTANT***");
    EXPECT_TRUE(sequence[1].important);
    EXPECT_EQ(view.selection, 1u);
    editor.toggle_important();
    EXPECT_EQ(view.rows[1], "[KEY] b (0.10s)");
    EXPECT_EQ(view.selection, 1u);
}

TEST_F(Editor, remove_leaves_nothing_selected_so_a_second_remove_does_nothing) {
    add_keys("abc");
    view.selection = 1;
    editor.remove_action();
    EXPECT_EQ(names(), "ac");
    EXPECT_EQ(view.rows.size(), 2u);
    EXPECT_FALSE(view.selection);
    editor.remove_action();
    EXPECT_EQ(names(), "ac");
}

TEST_F(Editor, moves_carry_an_action_to_either_end_and_stop_there) {
    add_keys("abcd");
    view.selection = 3;
    for (const char* expected : {"abdc", "adbc", "dabc", "dabc"}) {
        editor.move_up();
        EXPECT_EQ(names(), expected);
    }
    EXPECT_EQ(view.selection, 0u);
    for (const char* expected : {"adbc", "abdc", "abcd", "abcd"}) {
        editor.move_down();
        EXPECT_EQ(names(), expected);
    }
    EXPECT_EQ(view.selection, 3u);
    EXPECT_EQ(view.rows[3], "[KEY] d (0.10s)");
}

TEST_F(Editor, commands_without_a_selection_or_with_one_row_do_nothing) {
    add_keys("a");
    for (auto command : {&SequenceEditor::toggle_important, &SequenceEditor::remove_action, &SequenceEditor::move_up,
                         &SequenceEditor::move_down}) {
        (editor.*command)();
    }
    EXPECT_EQ(view.rows, std::vector<std::string>{"[KEY] a (0.10s)"});
    view.selection = 0;
    editor.move_up();
    editor.move_down();
    EXPECT_EQ(view.selection, 0u);
    EXPECT_EQ(names(), "a");
}

TEST_F(Editor, clear_empties_list_and_sequence_even_when_already_empty) {
    editor.clear_sequence();
    add_keys("ab");
    view.selection = 1;
    editor.clear_sequence();
    EXPECT_TRUE(sequence.empty());
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.selection);
    EXPECT_TRUE(view.errors.empty());
}

// A reader copying the sequence under the lock, as the player does, must only ever see states
// between whole commands: the list rows match the sequence, and no exchange is seen half done.
TEST_F(Editor, a_concurrent_copy_never_sees_half_a_command) {
    add_keys("abcd");
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            std::lock_guard lock(sequence_lock);
            std::string seen;
            for (const auto& a : sequence) seen += a.name;
            std::string sorted = seen;
            std::sort(sorted.begin(), sorted.end());
            bool rows_match = view.rows.size() == sequence.size();
            for (std::size_t i = 0; rows_match && i < sequence.size(); ++i)
                rows_match = view.rows[i] == format_row(sequence[i]);
            if (!rows_match || (sorted != "abcd" && sorted != "abcde")) ++torn;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        view.selection = static_cast<std::size_t>(i % 4);
        switch (i % 5) {
            case 0: editor.move_up(); break;
            case 1: editor.move_down(); break;
            case 2: editor.toggle_important(); break;
            case 3: add_key("e"); break;
            case 4:
                view.selection = sequence.size() - 1;
                if (sequence.back().name == "e") editor.remove_action();
                break;
        }
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(RowFormat, rounds_the_stored_double_half_to_even) {
    const std::pair<double, const char*> cases[] = {
        {0.125, "0.12"}, {0.375, "0.38"}, {2.675, "2.67"}, {0.1, "0.10"}, {1.5, "1.50"},
        {0.0, "0.00"},   {-0.0, "-0.00"}, {std::numeric_limits<double>::infinity(), "inf"},
        {1e20, "100000000000000000000.00"}, {0.005, "0.01"}, {0.015, "0.01"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_seconds(value), text) << value;
}

TEST(RowFormat, tags_keys_and_clicks_and_marks_important_rows) {
    EXPECT_EQ(format_row({Key::named(NamedKey::ctrl_l), 1.5, "ctrl_l", true}), "[KEY] ctrl_l (1.50s)  ***IMPORTANT***");
    EXPECT_EQ(format_row({MouseButton::left, 0.05, "Left", false}), "[CLICK] Left (0.05s)");
    EXPECT_EQ(format_row({Key::named(NamedKey::space), std::numeric_limits<double>::infinity(), "x", false}),
              "[KEY] x (infs)");
}

}  // namespace
}  // namespace mivora
