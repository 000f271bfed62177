#include "platform/windows/press_journal.h"
#include "platform/windows/injection.h"

#include <gtest/gtest.h>

#include <memory>

namespace mivora::win::test {
namespace {

INPUT key(WORD virtual_key, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

bool same(const INPUT& a, const INPUT& b) {
    if (a.type != b.type) return false;
    if (a.type == INPUT_MOUSE) return a.mi.dwFlags == b.mi.dwFlags;
    return a.ki.wVk == b.ki.wVk && a.ki.wScan == b.ki.wScan && a.ki.dwFlags == b.ki.dwFlags;
}

class PressJournalTest : public ::testing::Test {
protected:
    std::unique_ptr<PressJournal> journal = std::make_unique<PressJournal>();
    const INPUT shift = scan_code_event(0x2A, false, VK_LSHIFT, false);
    const INPUT letter = virtual_key_event('A', 0x1E, false, false);
    const INPUT right_ctrl = scan_code_event(0x1D, true, VK_RCONTROL, false);
    const INPUT left_ctrl = scan_code_event(0x1D, false, VK_LCONTROL, false);
    const INPUT left_button = mouse_button_event(MOUSEEVENTF_LEFTDOWN);
};

TEST_F(PressJournalTest, gives_back_the_releases_of_what_is_down_newest_first) {
    journal->pressing(shift);
    journal->pressing(letter);
    journal->pressing(left_button);
    const auto releases = journal->releases();
    ASSERT_EQ(releases.size(), 3u);
    EXPECT_TRUE(same(releases[0], mouse_button_event(MOUSEEVENTF_LEFTUP)));
    EXPECT_TRUE(same(releases[1], virtual_key_event('A', 0x1E, false, true)));
    EXPECT_TRUE(same(releases[2], scan_code_event(0x2A, false, VK_LSHIFT, true)));
}

TEST_F(PressJournalTest, a_release_forgets_only_the_press_it_undoes) {
    journal->pressing(left_ctrl);
    journal->pressing(right_ctrl);  // the same scan code, extended: another key
    journal->pressing(left_button);
    journal->released(scan_code_event(0x1D, true, VK_RCONTROL, true));
    journal->released(mouse_button_event(MOUSEEVENTF_RIGHTUP));  // not down: changes nothing
    const auto releases = journal->releases();
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_TRUE(same(releases[0], mouse_button_event(MOUSEEVENTF_LEFTUP)));
    EXPECT_TRUE(same(releases[1], scan_code_event(0x1D, false, VK_LCONTROL, true)));
}

TEST_F(PressJournalTest, notes_only_presses_and_each_once) {
    journal->pressing(letter);
    journal->pressing(letter);
    journal->pressing(virtual_key_event('B', 0x30, false, true));  // a release
    INPUT move = mouse_button_event(MOUSEEVENTF_MOVE);
    journal->pressing(move);
    ASSERT_EQ(journal->releases().size(), 1u);
    journal->released(virtual_key_event('A', 0x1E, false, true));
    EXPECT_TRUE(journal->releases().empty());
}

TEST_F(PressJournalTest, a_full_journal_drops_further_presses_but_keeps_its_own) {
    for (WORD scan = 1; scan <= PressJournal::capacity + 8; ++scan) journal->pressing(key(0, scan, KEYEVENTF_SCANCODE));
    EXPECT_EQ(journal->releases().size(), PressJournal::capacity);
    journal->released(key(0, 1, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP));
    journal->pressing(key(0, 200, KEYEVENTF_SCANCODE));
    const auto releases = journal->releases();
    ASSERT_EQ(releases.size(), PressJournal::capacity);
    EXPECT_TRUE(same(releases[0], key(0, 200, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP)));
}

}  // namespace
}  // namespace mivora::win::test
