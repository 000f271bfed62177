// The native window driven with window messages from another thread, as a user's clicks and keys
// or another program would drive it: the commands behind the controls, the dialogs they open, the
// run look, the keyboard rules, the wheel rule and the window's size.
#include "window_harness.h"

#include "model/build_info.h"
#include "sequence/key_names.h"
#include "ui/common/layout.h"
#include "ui/common/measures.h"
#include "ui/common/run_look.h"
#include "ui/common/spoken_names.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/palette.h"
#include "ui/win32/wide.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mivora::test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

constexpr wchar_t message_box_class[] = L"#32770";
constexpr int message_box_text = 0xFFFF;  // the id of a message box's text

class MainWindowTest : public testing::Test {
protected:
    void set_text(int id, const char* text) {
        SendMessageW(h.control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
    }
    void click(int id) { SendMessageW(h.control(id), BM_CLICK, 0, 0); }
    void add_key(const char* name, const char* hold = "0.1") {
        set_text(ids::key_combo, name);
        set_text(ids::key_hold, hold);
        click(ids::add_key);
    }
    // Clicks a button whose command opens a message box, and returns the box's title and text once
    // it has been closed with its OK button.
    std::pair<std::string, std::string> click_into_message_box(int id) {
        PostMessageW(h.control(id), BM_CLICK, 0, 0);
        HWND box = h.wait_for_dialog(message_box_class, 20s);
        if (!box) return {};
        std::pair<std::string, std::string> seen{text_of(box), text_of(GetDlgItem(box, message_box_text))};
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        h.settle();
        return seen;
    }
    int selected() { return static_cast<int>(SendMessageW(h.control(ids::sequence_list), LB_GETCURSEL, 0, 0)); }
    // Makes the settings area `height` pixels tall, shorter than its content as on a small screen,
    // and returns its scroll bar then.
    SCROLLINFO shorten_settings_area(int height) {
        HWND pane = h.control(ids::settings_pane);
        RECT pane_rect{};
        GetClientRect(pane, &pane_rect);
        SetWindowPos(pane, nullptr, 0, 0, pane_rect.right, height, SWP_NOMOVE | SWP_NOZORDER);
        h.settle();
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(pane, SB_VERT, &info);
        return info;
    }
    HWND focus() {
        return h.on_ui([] { return GetFocus(); });
    }
    // A key pressed and released on the focused control, through the window's message loop;
    // `repeats` more presses come while it is held, as the keyboard repeats a held key.
    void press_key(WPARAM key, int repeats = 0) {
        const HWND target = focus();
        PostMessageW(target, WM_KEYDOWN, key, 1);
        for (int i = 0; i < repeats; ++i) PostMessageW(target, WM_KEYDOWN, key, 0x40000001);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        h.settle();
    }
    std::size_t pages_opened() {
        return h.on_ui([&] { return h.fake().browser->opened.size(); });
    }

    WindowHarness h;
};

TEST_F(MainWindowTest, opens_with_its_title_at_1000_by_900_under_the_menu_at_96_dpi) {
    const std::string title = "Mivora v" + std::string(APP_VERSION);
    EXPECT_EQ(text_of(h.main()), title);
    EXPECT_EQ(text_of(h.control(ids::heading)), title);
    ASSERT_EQ(GetDpiForWindow(h.main()), 96u) << "the test prefix runs at 96 DPI";
    RECT client{};
    GetClientRect(h.main(), &client);
    EXPECT_EQ(client.right - client.left, 1000);
    EXPECT_EQ(client.bottom - client.top, 900);
    EXPECT_EQ(text_of(h.control(ids::key_combo)), "space");
    EXPECT_EQ(text_of(h.control(ids::key_hold)), "0.1");
    EXPECT_EQ(text_of(h.control(ids::click_combo)), "Left");
    EXPECT_EQ(text_of(h.control(ids::click_hold)), "0.05");
    EXPECT_EQ(text_of(h.control(ids::dwell_variation)), "25.0");
    EXPECT_EQ(text_of(h.control(ids::enable_button)), "Enable (F12)");
    EXPECT_EQ(text_of(h.control(ids::status_label)), "STOPPED");
    EXPECT_EQ(text_of(h.control(ids::problem_line)), "");
}

TEST_F(MainWindowTest, add_buttons_append_rows_and_the_row_buttons_edit_the_selected_one) {
    add_key("a");
    add_key("b", "0.25");
    SendMessageW(h.control(ids::click_combo), CB_SETCURSEL, 2, 0);
    click(ids::add_click);
    EXPECT_EQ(h.rows(), (Rows{"[KEY] a (0.10s)", "[KEY] b (0.25s)", "[CLICK] Middle (0.05s)"}));
    EXPECT_EQ(selected(), 2);

    click(ids::move_up);
    EXPECT_EQ(h.rows(), (Rows{"[KEY] a (0.10s)", "[CLICK] Middle (0.05s)", "[KEY] b (0.25s)"}));
    EXPECT_EQ(selected(), 1);
    click(ids::toggle_important);
    EXPECT_EQ(h.rows().at(1), "[CLICK] Middle (0.05s)  ***IMPORTANT***");
    click(ids::move_up);
    click(ids::move_up);  // at the top already: stays
    EXPECT_EQ(h.rows(), (Rows{"[CLICK] Middle (0.05s)  ***IMPORTANT***", "[KEY] a (0.10s)", "[KEY] b (0.25s)"}));
    EXPECT_EQ(selected(), 0);
    click(ids::move_down);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(h.rows().at(1), "[CLICK] Middle (0.05s)  ***IMPORTANT***");

    click(ids::remove_action);
    EXPECT_EQ(h.rows(), (Rows{"[KEY] a (0.10s)", "[KEY] b (0.25s)"}));
    click(ids::clear_sequence);
    EXPECT_EQ(h.rows(), Rows{});
}

TEST_F(MainWindowTest, bad_input_shows_its_error_box_and_adds_nothing) {
    std::string unknown_key_message;
    try {
        parse_key("nosuchkey");
    } catch (const KeyNameError& e) {
        unknown_key_message = e.what();
    }
    ASSERT_FALSE(unknown_key_message.empty());

    set_text(ids::key_combo, "nosuchkey");
    auto [title, text] = click_into_message_box(ids::add_key);
    EXPECT_EQ(title, "Invalid key");
    EXPECT_EQ(text, unknown_key_message);

    set_text(ids::key_combo, "a");
    set_text(ids::key_hold, "-1");
    std::tie(title, text) = click_into_message_box(ids::add_key);
    EXPECT_EQ(title, "Invalid duration");
    EXPECT_EQ(text, "Hold time must be a number >= 0.");
    EXPECT_EQ(h.rows(), Rows{});
    EXPECT_EQ(text_of(h.control(ids::key_hold)), "-1") << "the typed text stays for correcting";
}

TEST_F(MainWindowTest, enable_toggles_the_run_look_with_mouse_emulation_on) {
    ASSERT_EQ(SendMessageW(h.control(ids::mouse_enabled), BM_GETCHECK, 0, 0), BST_CHECKED);
    RECT stopped{};
    GetWindowRect(h.control(ids::status_label), &stopped);
    click(ids::enable_button);
    EXPECT_EQ(text_of(h.control(ids::enable_button)), "Disable (F12)");
    EXPECT_EQ(text_of(h.control(ids::status_label)), "RUNNING");
    RECT running{};
    GetWindowRect(h.control(ids::status_label), &running);
    EXPECT_TRUE(EqualRect(&stopped, &running)) << "the label is measured for its widest text and stays put";
    HDC dc = GetDC(h.control(ids::status_label));
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(h.control(ids::status_label), WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, L"RUNNING", 7, &text);
    SelectObject(dc, previous);
    ReleaseDC(h.control(ids::status_label), dc);
    EXPECT_GE(running.right - running.left, text.cx) << "the whole of RUNNING shows";
    click(ids::enable_button);
    EXPECT_EQ(text_of(h.control(ids::enable_button)), "Enable (F12)");
    EXPECT_EQ(text_of(h.control(ids::status_label)), "STOPPED");
}

TEST_F(MainWindowTest, enable_with_nothing_to_do_warns_and_stays_stopped) {
    click(ids::mouse_enabled);
    ASSERT_FALSE(h.settings().mouse_enabled.get());
    const auto [title, text] = click_into_message_box(ids::enable_button);
    EXPECT_EQ(title, "Nothing to do");
    EXPECT_EQ(text, "Add keys/clicks to the sequence or enable mouse movement.");
    EXPECT_EQ(text_of(h.control(ids::status_label)), "STOPPED");
}

TEST_F(MainWindowTest, the_status_line_shows_the_latest_problem_from_any_thread_in_room_kept_for_it) {
    const auto rect_of = [&](int id) {
        RECT r{};
        GetWindowRect(h.control(id), &r);
        return r;
    };
    const RECT line = rect_of(ids::problem_line);
    const RECT settings = rect_of(ids::settings_pane);
    const RECT delay = rect_of(ids::cycle_delay);
    EXPECT_TRUE(IsWindowVisible(h.control(ids::problem_line)));
    HWND problem = h.control(ids::problem_line);
    HDC dc = GetDC(problem);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(problem, WM_GETFONT, 0, 0)));
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    SelectObject(dc, previous);
    ReleaseDC(problem, dc);
    EXPECT_GE(line.bottom - line.top, 2 * font.tmHeight) << "two lines are kept while there is no problem";

    std::thread([&] {
        h.problems().warn("No guardian process (cannot start): keys held when Mivora is killed may stay down");
    }).join();
    h.settle();  // the update is posted to the UI thread before the marker
    EXPECT_EQ(text_of(h.control(ids::problem_line)),
              "No guardian process (cannot start): keys held when Mivora is killed may stay down");
    // Where the user aims stays put: a click meant for a field does not land on its label.
    const RECT line_after = rect_of(ids::problem_line);
    EXPECT_TRUE(EqualRect(&line, &line_after));
    const RECT settings_after = rect_of(ids::settings_pane);
    const RECT delay_after = rect_of(ids::cycle_delay);
    EXPECT_TRUE(EqualRect(&settings, &settings_after));
    EXPECT_TRUE(EqualRect(&delay, &delay_after));
}

TEST_F(MainWindowTest, settings_controls_write_their_settings) {
    set_text(ids::cycle_delay, "0.5");
    EXPECT_DOUBLE_EQ(h.settings().cycle_delay.get(), 0.5);
    set_text(ids::break_max, "9.5");
    EXPECT_DOUBLE_EQ(h.settings().break_max.get(), 9.5);
    click(ids::repeat);
    EXPECT_FALSE(h.settings().repeat.get());
    click(ids::humanize);
    EXPECT_TRUE(h.settings().humanize.get());

    // A pick in a read-only drop-down box, as the user makes it: the box tells its parent.
    const auto pick = [&](int id, int index) {
        HWND combo = h.control(id);
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    };
    pick(ids::mouse_pattern, 2);
    EXPECT_EQ(h.settings().mouse_pattern.get(), MousePattern::square);
    pick(ids::human_distribution, 2);
    EXPECT_EQ(h.settings().human_dist.get(), Distribution::log_normal);

    // A trackbar moved as by its keys; it cannot leave its range.
    HWND speed = h.control(ids::mouse_speed);
    for (const auto& [position, expected] : {std::pair{250, 100}, std::pair{-5, 1}, std::pair{42, 42}}) {
        SendMessageW(speed, TBM_SETPOS, TRUE, position);
        SendMessageW(GetParent(speed), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(speed));
        EXPECT_EQ(h.settings().mouse_speed.get(), expected);
        EXPECT_EQ(text_of(h.control(ids::mouse_speed_value)), std::to_string(expected));
    }
}

TEST_F(MainWindowTest, a_drop_down_box_writes_its_setting_on_the_committed_choice_only) {
    HWND combo = h.control(ids::mouse_pattern);
    const auto& table = OptionNames<MousePattern>::table;
    const auto selected = [&] { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); };
    const auto press = [&](WPARAM key) {
        PostMessageW(combo, WM_KEYDOWN, key, 1);
        PostMessageW(combo, WM_KEYUP, key, 0xC0000001);
        h.settle();
    };
    const struct {
        const char* name;
        bool open;
        WPARAM closing_key;  // 0: none
        int written;         // the index the setting ends at
    } cases[] = {
        {"two down in the open list, then Return", true, VK_RETURN, 2},
        {"two down in the open list, then Escape", true, VK_ESCAPE, 0},
        {"two down in the closed box", false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.on_ui([&] {
            h.settings().mouse_pattern.set(table[0].value);
            SendMessageW(combo, CB_SETCURSEL, 0, 0);
            SetFocus(combo);
            return c.open ? SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0) : 0;
        });
        press(VK_DOWN);
        press(VK_DOWN);
        ASSERT_EQ(selected(), 2) << "the arrows did not move the choice";
        if (c.open) {
            EXPECT_EQ(h.settings().mouse_pattern.get(), table[0].value) << "a highlight in the open list was written";
            press(c.closing_key);
        }
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(h.settings().mouse_pattern.get(), table[c.written].value);
        EXPECT_EQ(selected(), c.written) << "the box does not show the setting";
    }
}

// Windows sends the wheel to the control under the pointer, which need not have the focus.
TEST_F(MainWindowTest, the_wheel_changes_a_drop_down_box_or_slider_only_while_it_has_the_focus) {
    // wine's trackbar ignores the wheel even with the focus, so there only the boxes show both halves.
    const struct {
        int id;
        UINT get_value;
        bool takes_wheel_with_focus;
    } controls[] = {{ids::mouse_pattern, CB_GETCURSEL, true},
                    {ids::human_distribution, CB_GETCURSEL, true},
                    {ids::click_combo, CB_GETCURSEL, true},
                    {ids::mouse_speed, TBM_GETPOS, false},
                    {ids::mouse_radius, TBM_GETPOS, false}};
    for (const auto& [id, get_value, takes_wheel_with_focus] : controls) {
        SCOPED_TRACE(id);
        HWND control = h.control(id);
        const auto value_of = [&, get_value = get_value] {
            return static_cast<int>(SendMessageW(control, get_value, 0, 0));
        };
        const auto turn_with_focus_on = [&](HWND focus) {
            h.on_ui([&] { return SetFocus(focus); });
            PostMessageW(control, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
            h.settle();
            return value_of();
        };
        const int before = value_of();
        const MousePattern pattern = h.settings().mouse_pattern.get();
        const int speed = h.settings().mouse_speed.get();
        EXPECT_EQ(turn_with_focus_on(h.control(ids::cycle_delay)), before) << "changed without the focus";
        EXPECT_EQ(h.settings().mouse_pattern.get(), pattern);
        EXPECT_EQ(h.settings().mouse_speed.get(), speed);
        if (takes_wheel_with_focus) {
            EXPECT_NE(turn_with_focus_on(control), before) << "the focused control no longer takes the wheel";
        }
    }
}

TEST_F(MainWindowTest, return_in_the_key_box_adds_the_key_and_escape_never_closes_the_window) {
    const auto press = [&](HWND target, WPARAM key) {
        h.on_ui([target] { return SetFocus(target); });
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        h.settle();
    };
    set_text(ids::key_combo, "x");
    press(h.key_edit(), VK_RETURN);
    EXPECT_EQ(h.rows(), (Rows{"[KEY] x (0.10s)"}));
    press(h.control(ids::key_hold), VK_RETURN);
    press(h.control(ids::click_hold), VK_RETURN);
    EXPECT_EQ(h.rows(), (Rows{"[KEY] x (0.10s)"})) << "Return in a hold entry adds nothing";
    press(h.key_edit(), VK_ESCAPE);
    press(h.control(ids::sequence_list), VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(h.main()));
}

TEST_F(MainWindowTest, tab_moves_through_the_controls_in_the_order_of_the_layout) {
    const auto focused = [&] {
        return h.on_ui([&] {
            HWND focus = GetFocus();
            if (GetParent(focus) == h.control(ids::key_combo)) focus = GetParent(focus);  // the combo's edit box
            return GetDlgCtrlID(focus);
        });
    };
    h.on_ui([&] { return SetFocus(h.key_edit()); });
    const int order[] = {ids::key_combo,          ids::key_hold,        ids::add_key,       ids::click_combo,
                         ids::click_hold,         ids::add_click,       ids::sequence_list, ids::remove_action,
                         ids::clear_sequence,     ids::move_up,         ids::move_down,     ids::toggle_important,
                         ids::enable_button,      ids::cycle_delay,     ids::repeat,        ids::mouse_pattern,
                         ids::mouse_enabled,      ids::mouse_speed,     ids::mouse_radius,  ids::humanize,
                         ids::human_distribution, ids::human_delay_mean};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_EQ(focused(), order[i]) << "step " << i;
        const HWND from = h.on_ui([] { return GetFocus(); });
        PostMessageW(from, WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(from, WM_KEYUP, VK_TAB, 0xC0000001);
    }
    EXPECT_EQ(focused(), order[std::size(order) - 1]);
}

TEST_F(MainWindowTest, a_wheel_turn_over_any_control_scrolls_the_settings_area_one_unit_a_notch) {
    const SCROLLINFO info = shorten_settings_area(120);
    ASSERT_GT(info.nMax + 1, static_cast<int>(info.nPage)) << "the settings area fits; nothing to scroll";
    HWND pane = h.control(ids::settings_pane);
    RECT visible{};
    GetClientRect(pane, &visible);
    const int unit = std::max(1, static_cast<int>(visible.bottom) / 10);

    const auto turn = [&](HWND over, int delta) {
        PostMessageW(over, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
        h.settle();
        return GetScrollPos(pane, SB_VERT);
    };
    EXPECT_EQ(turn(h.control(ids::sequence_list), -120), unit);
    EXPECT_EQ(turn(h.control(ids::heading), -240), 3 * unit);
    EXPECT_EQ(turn(h.main(), 100), 3 * unit) << "less than a notch scrolls nothing";
    EXPECT_EQ(turn(h.control(ids::cycle_delay), 120), 2 * unit);
    EXPECT_EQ(turn(h.control(ids::dwell_variation), 1200), 0) << "stops at the top";
    // A touchpad sends a notch in pieces.
    EXPECT_EQ(turn(h.control(ids::settings_pane), -40), 0);
    EXPECT_EQ(turn(h.control(ids::settings_pane), -40), 0);
    EXPECT_EQ(turn(h.control(ids::settings_pane), -40), unit) << "three thirds of a notch are one";
}

TEST_F(MainWindowTest, the_settings_areas_scroll_bar_moves_it_by_a_unit_a_page_or_to_an_end) {
    const SCROLLINFO info = shorten_settings_area(60);
    HWND pane = h.control(ids::settings_pane);
    const int page = static_cast<int>(info.nPage);
    const int bottom = info.nMax + 1 - page;
    ASSERT_GT(bottom, 2 * page) << "too little to scroll for the table below";
    const int unit = std::max(1, page / 10);

    const struct {
        WORD request;
        int expected;
    } steps[] = {
        {SB_LINEDOWN, unit},
        {SB_PAGEDOWN, unit + page},
        {SB_ENDSCROLL, unit + page},
        {SB_LINEUP, page},
        {SB_PAGEUP, 0},
        {SB_LINEUP, 0},
        {SB_BOTTOM, bottom},
        {SB_LINEDOWN, bottom},
        {SB_PAGEUP, bottom - page},
        {SB_TOP, 0},
    };
    for (const auto& step : steps) {
        PostMessageW(pane, WM_VSCROLL, MAKEWPARAM(step.request, 0), 0);
        h.settle();
        EXPECT_EQ(GetScrollPos(pane, SB_VERT), step.expected) << "after scroll request " << step.request;
    }
}

TEST_F(MainWindowTest, the_window_never_gets_smaller_than_its_least_size) {
    SetWindowPos(h.main(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    h.settle();
    RECT client{};
    GetClientRect(h.main(), &client);
    EXPECT_GE(client.right, 900 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GE(client.bottom, 760);
}

TEST_F(MainWindowTest, a_move_to_a_monitor_of_150_percent_rescales_fonts_and_takes_the_suggested_rectangle) {
    const auto height_of = [](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r.bottom - r.top;
    };
    const int heading_before = height_of(h.control(ids::heading));
    const int enable_before = height_of(h.control(ids::enable_button));
    RECT suggested{10, 10, 10 + 1200, 10 + 1000};
    SendMessageW(h.main(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    h.settle();
    RECT now{};
    GetWindowRect(h.main(), &now);
    EXPECT_EQ(now.right - now.left, 1200);
    EXPECT_EQ(now.bottom - now.top, 1000);
    // A font of 16 points is half as tall again: allow a pixel or two of rounding in the font.
    EXPECT_NEAR(height_of(h.control(ids::heading)), heading_before * 3 / 2, 3);
    EXPECT_NEAR(height_of(h.control(ids::enable_button)), enable_before * 3 / 2, 4);
}

// The columns at 100 % and at 150 %: the settings area keeps its width beside its scroll bar, the
// buttons under the list each get their natural width and an equal share of the spare, and every
// control of the Humanization groups is whole inside its group.
TEST_F(MainWindowTest, the_columns_give_every_control_its_room_at_96_and_144_dpi) {
    const auto window_rect = [](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        return r;
    };
    const auto text_width = [](HWND control) {
        HDC dc = GetDC(control);
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        const std::wstring text = widen(text_of(control));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
        return static_cast<int>(size.cx);
    };
    const struct {
        int dpi;
        RECT suggested;  // the window's outer rectangle at that DPI
    } cases[] = {{96, {0, 0, 1000, 900}}, {144, {0, 0, 1280, 1000}}};  // 150 % on a screen of 1280
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        if (c.dpi != 96) {
            RECT suggested = c.suggested;
            SendMessageW(h.main(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
            h.settle();
        }
        HWND pane = h.control(ids::settings_pane);
        RECT visible{};
        GetClientRect(pane, &visible);
        EXPECT_GE(visible.right, scaled(layout::settings_width, c.dpi)) << "the settings beside the scroll bar";
        for (int id : {ids::mouse_speed, ids::mouse_speed_value, ids::mouse_radius_value, ids::mouse_pattern}) {
            RECT r = window_rect(h.control(id));
            MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_LE(r.right, visible.right) << "control " << id << " runs under the scroll bar";
        }

        // Natural width (text and padding) plus the same share of the spare for each button.
        const int row[] = {ids::remove_action, ids::clear_sequence, ids::move_up, ids::move_down,
                           ids::toggle_important};
        std::vector<int> spare;
        for (int id : row) {
            const RECT r = window_rect(h.control(id));
            EXPECT_GE(r.right - r.left, text_width(h.control(id)) + scaled(12, c.dpi)) << "button " << id;
            spare.push_back((r.right - r.left) - text_width(h.control(id)));
        }
        const auto [least, most] = std::minmax_element(spare.begin(), spare.end());
        EXPECT_LE(*most - *least, 1) << "the spare is shared equally";

        // Every control whole inside its group, and the groups as wide as their content (plus an
        // equal share), which differs from group to group, not equal thirds. (A group box's title
        // doubles "&" to show it.)
        const struct {
            const char* title;
            int controls[5];
        } groups[] = {
            {"Inter-Action Delays", {ids::human_distribution, ids::human_delay_mean, ids::human_delay_std}},
            {"Press / Thinking Timing", {ids::dwell_variation, ids::thinking_mean, ids::thinking_std}},
            {"Pauses && Breaks", {ids::longtail_prob, ids::longtail_min, ids::longtail_max, ids::break_min, ids::break_max}},
        };
        std::vector<int> widths;
        for (const auto& group : groups) {
            HWND box = FindWindowExW(h.main(), nullptr, WC_BUTTONW, widen(group.title).c_str());
            ASSERT_NE(box, nullptr) << group.title;
            const RECT frame = window_rect(box);
            widths.push_back(frame.right - frame.left);
            for (int id : group.controls) {
                if (id == 0) continue;
                const RECT r = window_rect(h.control(id));
                EXPECT_TRUE(r.left > frame.left && r.right < frame.right) << group.title << ": control " << id;
            }
        }
        EXPECT_FALSE(std::abs(widths[0] - widths[1]) <= 1 && std::abs(widths[1] - widths[2]) <= 1)
            << widths[0] << " " << widths[1] << " " << widths[2];
    }
}

TEST_F(MainWindowTest, the_list_shows_a_horizontal_scroll_bar_only_for_a_row_wider_than_itself) {
    HWND list = h.control(ids::sequence_list);
    const auto has_bar = [&] { return (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0; };
    EXPECT_FALSE(has_bar()) << "empty";
    add_key("a");
    EXPECT_FALSE(has_bar()) << "a short row";
    // A hold of a hundred digits makes a row far wider than the list.
    set_text(ids::click_hold, ("1" + std::string(100, '0')).c_str());
    click(ids::add_click);
    EXPECT_TRUE(has_bar()) << "a row wider than the list";
    click(ids::clear_sequence);
    EXPECT_FALSE(has_bar()) << "cleared";
}

TEST_F(MainWindowTest, each_input_follows_its_label_so_that_screen_readers_name_it_after_the_label) {
    const struct {
        int id;
        const char* label;
    } cases[] = {
        {ids::key_combo, "Key name:"},
        {ids::key_hold, "Hold (s):"},
        {ids::click_combo, "Click:"},
        {ids::click_hold, "Hold (s):"},
        {ids::cycle_delay, "Base delay between actions (s):"},
        {ids::mouse_pattern, "Mouse movement pattern:"},
        {ids::mouse_speed, "Mouse speed:"},
        {ids::mouse_radius, "Mouse radius:"},
        {ids::human_distribution, "Distribution:"},
        {ids::human_delay_mean, "Mean (s):"},
        {ids::dwell_variation, "Dwell variation (%):"},
        {ids::longtail_min, "Long-tail range (s):"},
        {ids::break_prob, "Break chance/cycle (%):"},
    };
    for (const auto& c : cases) {
        HWND before = GetWindow(h.control(c.id), GW_HWNDPREV);
        wchar_t window_class[32]{};
        GetClassNameW(before, window_class, 32);
        EXPECT_EQ(lstrcmpiW(window_class, L"Static"), 0) << c.label;
        EXPECT_EQ(text_of(before), c.label);
    }
}

TEST_F(MainWindowTest, the_about_dialog_shows_the_agreement_read_only_and_closes) {
    PostMessageW(h.main(), WM_COMMAND, MAKEWPARAM(ids::about_menu_entry, 0), 0);
    HWND about = h.wait_for_dialog(ids::about_dialog_class, 20s);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(text_of(about), "Mivora v" + std::string(APP_VERSION) + " \xE2\x80\x94 End User License Agreement");
    HWND text = GetDlgItem(about, ids::eula_text);
    EXPECT_TRUE(GetWindowLongW(text, GWL_STYLE) & ES_READONLY);
    const std::string agreement = text_of(text);
    EXPECT_FALSE(agreement.empty());
    EXPECT_NE(agreement.front(), '\r');
    EXPECT_FALSE(IsWindowEnabled(h.main())) << "the dialog is modal";
    SendMessageW(GetDlgItem(about, ids::eula_close), BM_CLICK, 0, 0);
    h.settle();
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(IsWindowEnabled(h.main()));
}

TEST_F(MainWindowTest, a_warning_that_comes_while_the_about_dialog_is_open_belongs_to_the_dialog) {
    click(ids::mouse_enabled);  // nothing to do: F12 warns
    h.on_ui([&] {
        h.app().start_hotkey_listener();
        return 0;
    });
    ASSERT_TRUE(h.fake().key_listener->wait_until_running(10s));
    PostMessageW(h.main(), WM_COMMAND, MAKEWPARAM(ids::about_menu_entry, 0), 0);
    HWND about = h.wait_for_dialog(ids::about_dialog_class, 20s);
    ASSERT_NE(about, nullptr);

    h.fake().key_listener->press(Key::named(NamedKey::f12));
    HWND box = h.wait_for_dialog(message_box_class, 20s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text_of(box), "Nothing to do");
    EXPECT_EQ(GetWindow(box, GW_OWNER), about);
    EXPECT_FALSE(IsWindowEnabled(about)) << "the warning is modal to the window the user works in";
    EXPECT_FALSE(IsWindowEnabled(h.main()));

    SendMessageW(box, WM_COMMAND, IDOK, 0);
    h.settle();
    EXPECT_TRUE(IsWindowEnabled(about));
    EXPECT_FALSE(IsWindowEnabled(h.main())) << "About is still open";
    SendMessageW(GetDlgItem(about, ids::eula_close), BM_CLICK, 0, 0);
    h.settle();
    EXPECT_TRUE(IsWindowEnabled(h.main()));
}

// The theme cannot be switched on the machine the tests run on: the window is told what to believe.
class HighContrastTest : public MainWindowTest {
protected:
    void TearDown() override { believe_high_contrast(std::nullopt); }

    void believe_high_contrast(std::optional<bool> on) {
        if (on) {
            answer_high_contrast_with([value = *on] { return value; });
        } else {
            answer_high_contrast_with({});
        }
        SendMessageW(h.main(), WM_SYSCOLORCHANGE, 0, 0);
        h.settle();
    }
    // The text colour the window gives one of its labels.
    COLORREF text_color(int id) {
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(h.main(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(h.control(id)));
        const COLORREF color = GetTextColor(dc);
        DeleteDC(dc);
        return color;
    }
    // A pixel of the Enable button's face, drawn by the window, inside the frame and off the text.
    COLORREF enable_face(bool pressed) {
        HWND button = h.control(ids::enable_button);
        RECT r{};
        GetClientRect(button, &r);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = ids::enable_button;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = pressed ? ODS_SELECTED : 0;
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = r;
        SendMessageW(h.main(), WM_DRAWITEM, ids::enable_button, reinterpret_cast<LPARAM>(&item));
        const COLORREF face = GetPixel(dc, 3, 3);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return face;
    }
};

COLORREF ref(Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

TEST_F(HighContrastTest, the_windows_own_colours_give_way_to_the_themes_pairs_and_come_back_with_it) {
    const struct {
        const char* what;
        int id;
        COLORREF own;
        COLORREF high_contrast;
    } labels[] = {
        {"status", ids::status_label, ref(stopped_look.status_color), GetSysColor(COLOR_BTNTEXT)},
        {"status line", ids::problem_line, ref(problem_color), GetSysColor(COLOR_BTNTEXT)},
        {"tip", ids::tip_line, ref(footer_text_color), GetSysColor(COLOR_BTNTEXT)},
        {"notice", ids::notice_line, ref(footer_text_color), GetSysColor(COLOR_BTNTEXT)},
        {"link", ids::donation_link, ref(link_color), GetSysColor(COLOR_HOTLIGHT)},
    };
    for (const auto& label : labels) EXPECT_EQ(text_color(label.id), label.own) << label.what;
    EXPECT_EQ(enable_face(false), ref(stopped_look.button_background));

    believe_high_contrast(true);
    for (const auto& label : labels) EXPECT_EQ(text_color(label.id), label.high_contrast) << label.what;
    EXPECT_EQ(enable_face(false), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(enable_face(true), GetSysColor(COLOR_HIGHLIGHT));
    click(ids::enable_button);  // a run: still the theme's colours
    EXPECT_EQ(text_of(h.control(ids::status_label)), "RUNNING");
    EXPECT_EQ(text_color(ids::status_label), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(enable_face(false), GetSysColor(COLOR_BTNFACE));

    believe_high_contrast(false);
    EXPECT_EQ(text_color(ids::status_label), ref(running_look.status_color));
    EXPECT_EQ(enable_face(false), ref(running_look.button_background));
    click(ids::enable_button);
}

TEST_F(MainWindowTest, the_donation_link_opens_the_page_on_press) {
    HWND link = h.control(ids::donation_link);
    EXPECT_EQ(text_of(link).rfind("https://", 0), std::string::npos);
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    h.settle();
    ASSERT_EQ(h.fake().browser->opened.size(), 1u);
    EXPECT_EQ(h.fake().browser->opened[0], "https://" + text_of(link));
}

TEST_F(MainWindowTest, tab_reaches_the_donation_link_last_and_goes_on_from_it_to_the_key_name_box) {
    HWND link = h.control(ids::donation_link);
    EXPECT_TRUE(GetWindowLongW(link, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(GetNextDlgTabItem(h.main(), h.control(ids::break_max), FALSE), link);
    EXPECT_EQ(GetNextDlgTabItem(h.main(), link, FALSE), h.control(ids::key_combo));
    EXPECT_EQ(GetNextDlgTabItem(h.main(), h.control(ids::key_combo), TRUE), link) << "Shift+Tab from the first";

    h.on_ui([&] { return SetFocus(h.control(ids::break_max)); });
    press_key(VK_TAB);
    EXPECT_EQ(focus(), link);
    press_key(VK_TAB);
    EXPECT_EQ(focus(), h.key_edit());
}

TEST_F(MainWindowTest, return_or_space_on_the_focused_donation_link_opens_the_page_once_and_other_keys_nothing) {
    HWND link = h.control(ids::donation_link);
    const struct {
        const char* keys;
        WPARAM key;
        int repeats;
        std::size_t opened;
    } cases[] = {
        {"Return", VK_RETURN, 0, 1},    {"Space", VK_SPACE, 0, 1}, {"Return held", VK_RETURN, 5, 1},
        {"Space held", VK_SPACE, 5, 1}, {"a letter", 'D', 0, 0},   {"Escape", VK_ESCAPE, 0, 0},
        {"Tab", VK_TAB, 0, 0},
    };
    for (const auto& c : cases) {
        h.on_ui([&] {
            h.fake().browser->opened.clear();
            return SetFocus(link);
        });
        press_key(c.key, c.repeats);
        EXPECT_EQ(pages_opened(), c.opened) << c.keys;
    }
    EXPECT_TRUE(IsWindowVisible(h.main()));
    EXPECT_TRUE(h.rows().empty()) << "Return on the link runs nothing else";
}

TEST_F(MainWindowTest, the_donation_link_shows_a_focus_rectangle_while_it_has_the_focus) {
    HWND link = h.control(ids::donation_link);
    // The pixels of the link's left edge that are not the window's background: the text starts a
    // pixel in, so only a focus rectangle marks them.
    const auto marked_edge = [&] {
        return h.on_ui([&] {
            UpdateWindow(link);
            RECT r{};
            GetClientRect(link, &r);
            HDC dc = GetDC(link);
            int marked = 0;
            for (int y = 0; y < r.bottom; ++y) marked += GetPixel(dc, 0, y) != GetSysColor(COLOR_BTNFACE);
            ReleaseDC(link, dc);
            return marked;
        });
    };
    ASSERT_EQ(marked_edge(), 0);
    h.on_ui([&] { return SetFocus(h.control(ids::break_max)); });
    press_key(VK_TAB);
    ASSERT_EQ(focus(), link);
    EXPECT_GT(marked_edge(), 0);
    press_key(VK_TAB);
    EXPECT_EQ(marked_edge(), 0) << "the rectangle goes with the focus";
}

// The object a screen reader gets for a window, asked for from outside the window's thread, in a
// COM apartment of the test's own.
class AccessibleObject {
public:
    explicit AccessibleObject(HWND window) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        found_ = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object_));
    }
    ~AccessibleObject() {
        if (object_) object_->Release();
        CoUninitialize();
    }
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    IAccessible* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    HRESULT found() const { return found_; }

    static VARIANT self() {
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = CHILDID_SELF;
        return child;
    }
    LONG role() const { return number(&IAccessible::get_accRole); }
    LONG state() const { return number(&IAccessible::get_accState); }
    std::string text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
        BSTR text = nullptr;
        if (FAILED((object_->*get)(self(), &text)) || !text) return {};
        const std::string utf8 = narrow(std::wstring(text, SysStringLen(text)));
        SysFreeString(text);
        return utf8;
    }

private:
    LONG number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
        VARIANT value{};
        if (FAILED((object_->*get)(self(), &value)) || value.vt != VT_I4) return -1;
        return value.lVal;
    }

    IAccessible* object_ = nullptr;
    HRESULT found_ = E_FAIL;
};

TEST_F(MainWindowTest, screen_readers_see_the_donation_link_as_a_link_named_by_its_text_that_opens_the_page) {
    HWND link = h.control(ids::donation_link);
    const AccessibleObject object(link);
    ASSERT_TRUE(object) << std::hex << "AccessibleObjectFromWindow: 0x" << object.found();
    EXPECT_EQ(object.role(), ROLE_SYSTEM_LINK);
    EXPECT_EQ(object.text(&IAccessible::get_accName), text_of(link));
    EXPECT_TRUE(object.state() & STATE_SYSTEM_LINKED);
    EXPECT_TRUE(object.state() & STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(object.text(&IAccessible::get_accDefaultAction), "Jump");
    EXPECT_EQ(object->accDoDefaultAction(AccessibleObject::self()), S_OK);
    h.settle();
    ASSERT_EQ(h.fake().browser->opened.size(), 1u);
    EXPECT_EQ(h.fake().browser->opened[0], "https://" + text_of(link));

    const AccessibleObject notice(h.control(ids::notice_line));
    ASSERT_TRUE(notice) << std::hex << "AccessibleObjectFromWindow: 0x" << notice.found();
    EXPECT_NE(notice.role(), ROLE_SYSTEM_LINK) << "only the link is one";
}

// The window shows the application's icon, from the executable's resources, at the sizes the
// system asks for: the large one (Alt+Tab) and the small one (title bar, taskbar).
TEST_F(MainWindowTest, the_window_shows_the_application_icon_at_the_system_sizes) {
    const HICON generic = LoadIconW(nullptr, IDI_APPLICATION);
    const struct {
        const char* what;
        int index;
        int width_metric;
    } cases[] = {
        {"large", GCLP_HICON, SM_CXICON},
        {"small", GCLP_HICONSM, SM_CXSMICON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(h.main(), c.index));
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon, generic) << "the generic program icon";
        const int size = GetSystemMetrics(c.width_metric);
        const auto expected = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids::app_icon),
                                                            IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
        ASSERT_NE(expected, nullptr) << "no icon among the executable's resources";
        EXPECT_EQ(icon, expected);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

// Every input a screen reader reaches is named from the one table both windows use; the inputs that
// share a visible label ("Hold (s):", a range's two ends) are told apart.
TEST_F(MainWindowTest, screen_readers_name_every_input_from_the_table_of_spoken_names) {
    const struct {
        int id;
        InputField input;
    } inputs[] = {
        {ids::key_combo, InputField::key_name},
        {ids::key_hold, InputField::key_hold},
        {ids::click_combo, InputField::click_type},
        {ids::click_hold, InputField::click_hold},
        {ids::sequence_list, InputField::sequence_list},
        {ids::cycle_delay, InputField::cycle_delay},
        {ids::mouse_pattern, InputField::mouse_pattern},
        {ids::mouse_speed, InputField::mouse_speed},
        {ids::mouse_radius, InputField::mouse_radius},
        {ids::human_distribution, InputField::distribution},
        {ids::human_delay_mean, InputField::delay_mean},
        {ids::human_delay_std, InputField::delay_std},
        {ids::dwell_variation, InputField::dwell_variation},
        {ids::thinking_mean, InputField::think_mean},
        {ids::thinking_std, InputField::think_std},
        {ids::longtail_prob, InputField::longtail_chance},
        {ids::longtail_min, InputField::longtail_from},
        {ids::longtail_max, InputField::longtail_to},
        {ids::break_prob, InputField::break_chance},
        {ids::break_min, InputField::break_from},
        {ids::break_max, InputField::break_to},
    };
    const auto name_of = [](HWND control) {
        const AccessibleObject object(control);
        return object ? object.text(&IAccessible::get_accName) : std::string("(no accessible object)");
    };
    std::vector<InputField> named;
    for (const auto& c : inputs) {
        EXPECT_EQ(name_of(h.control(c.id)), spoken_name(c.input)) << "control " << c.id;
        named.push_back(c.input);
    }
    EXPECT_EQ(name_of(h.key_edit()), spoken_name(InputField::key_name)) << "the key box's edit box, which has the keyboard";
    for (const SpokenName& entry : spoken_names)
        EXPECT_NE(std::find(named.begin(), named.end(), entry.input), named.end()) << entry.name << " has no input";

    // No input of the window is left to the system's guess.
    std::vector<HWND> all;
    const auto collect = [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
    };
    EnumChildWindows(h.main(), collect, reinterpret_cast<LPARAM>(&all));
    for (HWND control : all) {
        wchar_t window_class[32]{};
        GetClassNameW(control, window_class, 32);
        const bool input = lstrcmpiW(window_class, WC_EDITW) == 0 || lstrcmpiW(window_class, WC_COMBOBOXW) == 0 ||
                           lstrcmpiW(window_class, WC_LISTBOXW) == 0 || lstrcmpiW(window_class, TRACKBAR_CLASSW) == 0;
        if (!input || GetParent(control) == h.control(ids::key_combo)) continue;
        const int id = GetDlgCtrlID(control);
        EXPECT_NE(std::find_if(std::begin(inputs), std::end(inputs), [&](const auto& c) { return c.id == id; }),
                  std::end(inputs))
            << "input " << id << " (" << narrow(window_class) << ") is not in the table";
    }
}

}  // namespace
}  // namespace mivora::test
