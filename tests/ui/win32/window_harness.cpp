#include "window_harness.h"

#include "ui/win32/control_ids.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <stdexcept>

namespace mivora::test {

std::string text_of(HWND window) {
    return window_text(window);
}

WindowHarness::WindowHarness() {
    std::promise<void> ready;
    auto started = ready.get_future();
    ui_ = std::thread([this, &ready] { run(ready); });
    started.get();
}

void WindowHarness::run(std::promise<void>& ready) {
    ProblemLog problems(out_, err_);
    problems_ = &problems;
    std::unique_ptr<MainWindow> window;
    try {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        poster_ = std::make_unique<WinPoster>();
        app_ = std::make_unique<AutoClickerApp>(fake_.platform, *poster_, problems);
        window = std::make_unique<MainWindow>(*app_);
        window->show(SW_SHOWNORMAL);
        main_ = window->window();
        ui_thread_id_ = GetCurrentThreadId();
        ready.set_value();
    } catch (...) {
        ready.set_exception(std::current_exception());
        return;
    }
    run_message_loop(*window);
    window.reset();
    app_->shut_down();
    app_.reset();
    poster_.reset();  // its window belongs to this thread
}

WindowHarness::~WindowHarness() {
    if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
    if (ui_.joinable()) ui_.join();
}

HWND WindowHarness::control(int id) const {
    if (HWND direct = GetDlgItem(main_, id)) return direct;
    return GetDlgItem(GetDlgItem(main_, ids::settings_pane), id);
}

HWND WindowHarness::key_edit() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(control(ids::key_combo), &info);
    return info.hwndItem;
}

namespace {

struct DialogSearch {
    const wchar_t* window_class;
    HWND main;
    HWND found;
};

BOOL CALLBACK check_window(HWND window, LPARAM lparam) {
    auto* search = reinterpret_cast<DialogSearch*>(lparam);
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    if (window != search->main && IsWindowVisible(window) && lstrcmpW(name, search->window_class) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WindowHarness::wait_for_dialog(const wchar_t* window_class, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        DialogSearch search{window_class, main_, nullptr};
        EnumThreadWindows(ui_thread_id_, check_window, reinterpret_cast<LPARAM>(&search));
        if (search.found || std::chrono::steady_clock::now() >= deadline) return search.found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> WindowHarness::rows() const {
    HWND list = control(ids::sequence_list);
    std::vector<std::string> rows;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring row(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        row.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()))));
        rows.push_back(narrow(row));
    }
    return rows;
}

}  // namespace mivora::test
