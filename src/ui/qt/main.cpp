// Mivora: start-up and shut-down of the application.
#include "app/auto_clicker_app.h"
#include "app/problem_log.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "ui/qt/fonts.h"
#include "ui/qt/lost_display_message.h"
#include "ui/qt/main_window.h"
#include "ui/qt/paint_cost.h"
#include "ui/qt/browser.h"
#include "ui/qt/poster.h"
#include "ui/qt/quit_on_signal.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    using namespace mivora;
    // Before anything is written, so that the lines reach the terminal Mivora was started from.
    connect_standard_streams();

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
