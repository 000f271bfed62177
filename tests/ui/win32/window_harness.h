#pragma once

#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "platform/fake/fake_platform.h"
#include "ui/win32/main_window.h"
#include "ui/win32/poster.h"

#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace mivora::test {

// The real window over the fake platform, on a UI thread of its own that runs the application's
// message loop, so that the test's thread can drive it with window messages the way another program
// would, modal message boxes included.
class WindowHarness {
public:
    WindowHarness();
    ~WindowHarness();  // closes the window as the user would and waits for the UI thread

    HWND main() const { return main_; }
    // A control of the main window or of its settings pane, by id.
    HWND control(int id) const;
    // The edit box inside the editable key-name drop-down box.
    HWND key_edit() const;

    // Runs `call` on the UI thread after every message posted before it, and returns its result.
    template <class Call>
    auto on_ui(Call call) -> decltype(call()) {
        std::packaged_task<decltype(call())()> task(std::move(call));
        auto result = task.get_future();
        poster_->post([&task] { task(); });
        return result.get();
    }
    // Waits until every message posted so far has been handled.
    void settle() {
        on_ui([] { return 0; });
    }

    // A top-level window of the UI thread of the given class other than the main window, waited for
    // up to `timeout`; nullptr if none came.
    HWND wait_for_dialog(const wchar_t* window_class, std::chrono::milliseconds timeout) const;

    std::vector<std::string> rows() const;
    Settings& settings() { return app_->settings(); }
    AutoClickerApp& app() { return *app_; }
    fake::FakePlatform& fake() { return fake_; }
    ProblemLog& problems() { return *problems_; }

private:
    void run(std::promise<void>& ready);

    fake::FakePlatform fake_;
    std::ostringstream out_;
    std::ostringstream err_;
    ProblemLog* problems_ = nullptr;  // lives on the UI thread's stack
    std::unique_ptr<WinPoster> poster_;
    std::unique_ptr<AutoClickerApp> app_;
    HWND main_ = nullptr;
    DWORD ui_thread_id_ = 0;
    std::thread ui_;
};

std::string text_of(HWND window);

}  // namespace mivora::test
