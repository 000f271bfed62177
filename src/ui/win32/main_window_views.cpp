// The main window as the views the core draws on: the sequence panel's inputs and list, the run
// look, the dialogs and the status line.
#include "ui/win32/main_window.h"

#include "model/options.h"
#include "ui/win32/metrics.h"
#include "ui/win32/wide.h"

namespace mivora {

std::string MainWindow::key_name_text() {
    return window_text(sequence_->key_combo());
}
std::string MainWindow::key_hold_text() {
    return window_text(sequence_->key_hold());
}
MouseButton MainWindow::click_button() {
    const LRESULT chosen = SendMessageW(sequence_->click_combo(), CB_GETCURSEL, 0, 0);
    return option_at<MouseButton>(chosen == CB_ERR ? 0 : static_cast<std::size_t>(chosen));
}
std::string MainWindow::click_hold_text() {
    return window_text(sequence_->click_hold());
}

void MainWindow::clear_rows() {
    SendMessageW(sequence_->list(), LB_RESETCONTENT, 0, 0);
    SendMessageW(sequence_->list(), LB_SETHORIZONTALEXTENT, 0, 0);
}

void MainWindow::append_row(const std::string& text) {
    HWND list = sequence_->list();
    const std::wstring row = widen(text);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    // A row wider than the list can be scrolled to.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
    const int width = text_size(list, font, row).cx + m_.px(8);
    if (width > SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0))
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

std::optional<std::size_t> MainWindow::selected_row() {
    const LRESULT index = SendMessageW(sequence_->list(), LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return std::nullopt;
    return static_cast<std::size_t>(index);
}

void MainWindow::select_row(std::size_t index) {
    // Selecting scrolls the row into view; the top row is put back so that the list does not move.
    HWND list = sequence_->list();
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(list, LB_SETCURSEL, index, 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

// The main window, or the window it has handed the user to: the About dialog or a message box
// already open. A message box owned by a window the About dialog has disabled would be modal to
// nothing, and the dialog's Close would enable the main window under it.
HWND MainWindow::dialog_owner() const {
    HWND owner = GetLastActivePopup(window_.get());
    if (!owner || !IsWindowEnabled(owner) || !IsWindowVisible(owner)) owner = window_.get();
    return owner;
}

void MainWindow::show_error(const std::string& title, const std::string& message) {
    MessageBoxW(dialog_owner(), widen(message).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR);
}

void MainWindow::show_run_state(RunState state) {
    controls_->show_run_state(state);
}

void MainWindow::show_warning(const std::string& title, const std::string& message) {
    MessageBoxW(dialog_owner(), widen(message).c_str(), widen(title).c_str(), MB_OK | MB_ICONWARNING);
}

void MainWindow::show_problem(const std::string& text) {
    controls_->show_problem(text);
}

}  // namespace mivora
