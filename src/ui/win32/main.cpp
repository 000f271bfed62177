// Mivora on Windows: start-up and shut-down of the application with its native window.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/windows/guardian_mode.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/wide.h"
#include "ui/win32/poster.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <exception>
#include <iostream>
#include <string>

namespace {

void tell(const std::string& text) {
    std::cerr << "mivora: " << text << '\n';
    MessageBoxW(nullptr, mivora::widen(text).c_str(), L"Mivora", MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
    using namespace mivora;

    // The Windows backend's own entry points come first, before anything is written and before any
    // window exists: started as Mivora's guardian, this process does only that; otherwise the
    // console of a command prompt that started Mivora takes its standard streams.
    if (const auto status = win::run_guardian_if_asked()) return *status;
    connect_standard_streams();

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    ProblemLog problems(std::cout, std::cerr);
    Platform platform;
    try {
        platform = make_platform(problems);
    } catch (const InputError& e) {
        tell(std::string("cannot start: ") + e.what());
        return 1;
    }

    try {
        WinPoster poster;
        AutoClickerApp app(platform, poster, problems);
        int status = 0;
        {
            MainWindow window(app);
            app.start_hotkey_listener();
            window.show(show_command);
            status = run_message_loop(window);
        }
        app.shut_down();
        return status;
    } catch (const std::exception& e) {
        tell(e.what());
        return 1;
    }
}
