#pragma once

// The contract of the input ports, written once and run against every platform's adapters: each
// platform's test executable instantiates it with a world of its own (see the end of this file).
// The rules belong to the record of held input (engine/held_input.h); what is checked here is what
// reaches the system through the record over each platform's plain senders, seen from outside the
// adapters.
//
// A world is default-constructible and gives:
//   std::string unavailable()          why it cannot run here ("" when it can)
//   Keyboard& keyboard(); Mouse& mouse();   the platform's own adapters
//   std::vector<Seen> settle()         what was seen since the last settle, in order; it first
//                                      sends a marker of its own and waits for it, so that anything
//                                      sent before has arrived (nothing is proved by waiting)
//   bool down(Input)                   whether the system has it down now
#include "engine/held_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace mivora::contract {

struct Seen {
    bool press;  // else a release
    Input target;
    friend bool operator==(const Seen&, const Seen&) = default;
};

inline std::string describe(const Input& target) {
    if (const Key* key = std::get_if<Key>(&target)) {
        if (key->is_named()) return std::string(named_key_name(key->named_key()));
        std::string quoted = "'?'";
        quoted[1] = static_cast<char>(key->character_value());
        return quoted;
    }
    switch (std::get<MouseButton>(target)) {
        case MouseButton::left:
            return "left button";
        case MouseButton::right:
            return "right button";
        case MouseButton::middle:
            return "middle button";
    }
    return "?";
}

inline void PrintTo(const Seen& seen, std::ostream* out) {
    *out << (seen.press ? "press " : "release ") << describe(seen.target);
}

inline std::vector<Seen> press_of(const Input& target) {
    return {{true, target}};
}
inline std::vector<Seen> release_of(const Input& target) {
    return {{false, target}};
}
inline std::vector<Seen> tap_of(const Input& target) {
    return {{true, target}, {false, target}};
}
inline const std::vector<Seen> nothing;

// No case may fail an input operation: the record's reports fail the test.
class FailingDiagnostics final : public Diagnostics {
public:
    void input_failed(const std::string& line) override { ADD_FAILURE() << line; }
    void warn(const std::string& text) override { ADD_FAILURE() << text; }
    void note_refusal(const std::string& text) override { ADD_FAILURE() << text; }
};

// What the cases hold: a named key, a character and a button, none of them the worlds' marker.
inline const Input targets[] = {Key::named(NamedKey::space), Key::character(U'b'), MouseButton::right};

template <class World>
class InputContract : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>();
        if (const std::string why = world->unavailable(); !why.empty()) GTEST_SKIP() << why;
        record = std::make_unique<HeldInput>(world->keyboard(), world->mouse(), diagnostics);
        world->settle();
    }

    void TearDown() override {
        if (!record) return;
        record->release_all();
        record.reset();
        for (const Input& target : targets) EXPECT_FALSE(world->down(target)) << describe(target) << " left down";
    }

    void press(const Input& target) { record->press(target); }
    void release(const Input& target) { record->release(target); }
    void tap(const Input& target) { record->tap(target); }

    std::unique_ptr<World> world;
    FailingDiagnostics diagnostics;
    std::unique_ptr<HeldInput> record;
};

TYPED_TEST_SUITE_P(InputContract);

TYPED_TEST_P(InputContract, a_second_press_of_a_held_key_sends_nothing_and_one_release_lets_it_go) {
    for (const Input& target : targets) {
        SCOPED_TRACE(describe(target));
        this->press(target);
        this->press(target);
        EXPECT_EQ(this->world->settle(), press_of(target));
        EXPECT_TRUE(this->world->down(target));

        this->release(target);
        EXPECT_EQ(this->world->settle(), release_of(target));
        EXPECT_FALSE(this->world->down(target));
        this->release(target);
        EXPECT_EQ(this->world->settle(), nothing) << "a release too many was sent";
    }
}

TYPED_TEST_P(InputContract, a_release_of_something_not_held_sends_nothing) {
    // It may be the user's own key: a release would cut the user's hold short.
    for (const Input& target : targets) {
        SCOPED_TRACE(describe(target));
        this->release(target);
        EXPECT_EQ(this->world->settle(), nothing);
    }
}

TYPED_TEST_P(InputContract, a_tap_of_a_held_key_lets_it_go_as_a_press_then_a_release_would) {
    for (const Input& target : targets) {
        SCOPED_TRACE(describe(target));
        this->press(target);
        this->tap(target);
        EXPECT_EQ(this->world->settle(), tap_of(target));
        EXPECT_FALSE(this->world->down(target));
        EXPECT_TRUE(this->record->held().empty());

        // And of something not held: both go out, and nothing stays held.
        this->tap(target);
        EXPECT_EQ(this->world->settle(), tap_of(target));
        EXPECT_FALSE(this->world->down(target));
    }
}

TYPED_TEST_P(InputContract, release_all_lets_everything_go_newest_first) {
    for (const Input& target : targets) this->press(target);
    this->world->settle();
    for (const Input& target : targets) EXPECT_TRUE(this->world->down(target)) << describe(target);

    this->record->release_all();
    std::vector<Seen> expected;
    for (auto i = std::size(targets); i > 0; --i) expected.push_back({false, targets[i - 1]});
    EXPECT_EQ(this->world->settle(), expected);
    for (const Input& target : targets) EXPECT_FALSE(this->world->down(target)) << describe(target);
    EXPECT_TRUE(this->record->held().empty());

    // Nothing is left for a second one, or for the record's end.
    this->record->release_all();
    this->record.reset();
    EXPECT_EQ(this->world->settle(), nothing);
}

TYPED_TEST_P(InputContract, the_end_of_the_record_lets_everything_go) {
    for (const Input& target : targets) this->press(target);
    this->world->settle();
    this->record.reset();
    EXPECT_EQ(this->world->settle().size(), std::size(targets));
    for (const Input& target : targets) EXPECT_FALSE(this->world->down(target)) << describe(target);
}

REGISTER_TYPED_TEST_SUITE_P(InputContract, a_second_press_of_a_held_key_sends_nothing_and_one_release_lets_it_go,
                            a_release_of_something_not_held_sends_nothing,
                            a_tap_of_a_held_key_lets_it_go_as_a_press_then_a_release_would,
                            release_all_lets_everything_go_newest_first, the_end_of_the_record_lets_everything_go);

}  // namespace mivora::contract
