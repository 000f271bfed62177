// The input contract against the fake adapters, seen in their log.
#include "contract/input_contract.h"
#include "platform/fake/fake_platform.h"

namespace mivora::test {
namespace {

using contract::Seen;

std::optional<Input> input_of(const fake::InputEvent& e) {
    if (const Key* key = std::get_if<Key>(&e.target)) return *key;
    if (const MouseButton* button = std::get_if<MouseButton>(&e.target)) return *button;
    return std::nullopt;
}

class FakeWorld {
public:
    std::string unavailable() const { return {}; }
    Keyboard& keyboard() { return *fake_.platform.keyboard; }
    Mouse& mouse() { return *fake_.platform.mouse; }

    // The fake is synchronous: what was sent is in the log already, no marker needed.
    std::vector<Seen> settle() {
        const auto events = fake_.log.events();
        std::vector<Seen> seen;
        for (std::size_t i = settled_; i < events.size(); ++i) {
            if (const auto target = input_of(events[i])) {
                seen.push_back({events[i].type == fake::InputEvent::Type::press, *target});
            }
        }
        settled_ = events.size();
        return seen;
    }

    bool down(const Input& target) const {
        int balance = 0;
        for (const fake::InputEvent& e : fake_.log.events()) {
            if (input_of(e) == target) balance += e.type == fake::InputEvent::Type::press ? 1 : -1;
        }
        return balance > 0;
    }

private:
    fake::FakePlatform fake_;
    std::size_t settled_ = 0;
};

}  // namespace
}  // namespace mivora::test

namespace mivora::contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, InputContract, ::mivora::test::FakeWorld);
}  // namespace mivora::contract
