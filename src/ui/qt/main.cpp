// Mivora: start-up and shut-down of the application.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/toggle_command.h"
#include "ui/qt/fonts.h"
#include "ui/qt/lost_display_message.h"
#include "ui/qt/main_window.h"
#include "ui/qt/paint_cost.h"
#include "ui/qt/browser.h"
#include "ui/qt/poster.h"
#include "ui/qt/quit_on_signal.h"

#include <QApplication>

#include <iostream>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage: mivora [--toggle]\n"
    "  (no argument)  open the Mivora window\n"
    "  --toggle       start or stop a run of the Mivora already running, as F12 does; bind it to a key\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace mivora;
    // Before anything is written, so that the lines reach the terminal Mivora was started from.
    connect_standard_streams();

    // Before anything else: --toggle needs no display and must never open a window.
    if (argc == 2 && std::string_view(argv[1]) == "--toggle") return send_toggle(std::cerr);
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (argc > 1) {
        std::cerr << "mivora: unknown argument: " << argv[1] << '\n' << usage;
        return 2;
    }

    // The input backend comes first: without a display Qt would abort with its own diagnostics, and
    // the user should read one plain line instead.
    ProblemLog problems(std::cout, std::cerr);
    Platform platform;
    try {
        platform = make_platform(problems);
    } catch (const InputError& e) {
        std::cerr << "mivora: cannot start: " << e.what() << '\n';
        return 1;
    }
    if (!platform.browser) platform.browser = std::make_unique<QtBrowser>();

    // In a Wayland session the window goes to XWayland too, where the key listener hears its keys.
    if (platform.window_system == WindowSystem::x11) qputenv("QT_QPA_PLATFORM", "xcb");
    exit_quietly_when_qt_loses_the_display();
    QApplication qt(argc, argv);
    install_font_substitutes();
    paint_on_one_pool_thread();

    QtPoster poster;
    AutoClickerApp app(platform, poster, problems);
    MainWindow window(app);
    app.start_hotkey_listener();
    close_on_termination_signals(&window);
    window.show();
    // In a Wayland session the desktop asks its user now, beside the window that asks.
    app.ask_desktop_permission();
    const int status = QApplication::exec();
    app.shut_down();
    return status;
}
