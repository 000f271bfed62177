#pragma once

// The identifiers of the Windows window's controls (GetDlgCtrlID, GetDlgItem, WM_COMMAND), its menu
// entry and its window classes, in one place so that tests and tools that drive the window with
// messages find the same controls the window creates. The settings area's controls are children of
// the settings pane (FindWindowEx with the pane's class, or EnumChildWindows, finds them); every
// other control is a direct child of the main window. The main window's title is "Mivora v" followed
// by the version ("Mivora v1.0.0"), the same text as its heading.
namespace mivora::ids {

// Window classes.
inline constexpr wchar_t main_window_class[] = L"MivoraMainWindow";
inline constexpr wchar_t settings_pane_class[] = L"MivoraSettingsPane";
inline constexpr wchar_t about_dialog_class[] = L"MivoraAboutDialog";

// The application's icon among the executable's resources (RT_GROUP_ICON).
inline constexpr int app_icon = 1;

// The Help menu's one entry.
inline constexpr int about_menu_entry = 100;

inline constexpr int heading = 1000;

// "Action Sequence" panel.
inline constexpr int sequence_group = 1100;
inline constexpr int key_combo = 1101;  // editable: its edit box is the combo's child (CB_GETCOMBOBOXINFO)
inline constexpr int key_hold = 1102;
inline constexpr int add_key = 1103;
inline constexpr int click_combo = 1104;
inline constexpr int click_hold = 1105;
inline constexpr int add_click = 1106;
inline constexpr int sequence_list = 1107;
inline constexpr int remove_action = 1108;
inline constexpr int clear_sequence = 1109;
inline constexpr int move_up = 1110;
inline constexpr int move_down = 1111;
inline constexpr int toggle_important = 1112;

// "Controls" panel.
inline constexpr int controls_group = 1200;
inline constexpr int enable_button = 1201;
inline constexpr int status_label = 1202;
inline constexpr int problem_line = 1203;
inline constexpr int settings_pane = 1204;
// In the settings pane.
inline constexpr int cycle_delay = 1210;
inline constexpr int repeat = 1211;
inline constexpr int mouse_pattern = 1212;
inline constexpr int mouse_enabled = 1213;
inline constexpr int mouse_speed = 1214;  // trackbar
inline constexpr int mouse_speed_value = 1215;
inline constexpr int mouse_radius = 1216;  // trackbar
inline constexpr int mouse_radius_value = 1217;

// "Humanization" panel.
inline constexpr int humanization_group = 1300;
inline constexpr int humanize = 1301;
inline constexpr int human_distribution = 1302;
inline constexpr int human_delay_mean = 1303;
inline constexpr int human_delay_std = 1304;
inline constexpr int dwell_variation = 1305;
inline constexpr int thinking_mean = 1306;
inline constexpr int thinking_std = 1307;
inline constexpr int longtail_prob = 1308;
inline constexpr int longtail_min = 1309;
inline constexpr int longtail_max = 1310;
inline constexpr int break_prob = 1311;
inline constexpr int break_min = 1312;
inline constexpr int break_max = 1313;

// Footer.
inline constexpr int tip_line = 1400;
inline constexpr int notice_line = 1401;
inline constexpr int donation_link = 1402;

// The About dialog.
inline constexpr int eula_text = 1500;
inline constexpr int eula_close = 1501;

}  // namespace mivora::ids
