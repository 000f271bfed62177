#include "ui/qt/quit_on_signal.h"

#include <QWidget>

#include <atomic>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif

namespace mivora {

#ifdef Q_OS_UNIX
namespace {

int signal_pipe[2] = {-1, -1};
std::atomic<int> signals_seen{0};  // lock-free, so safe in a handler

// Only async-signal-safe calls here: the UI thread does the work when the byte arrives. The write
// end never blocks, so a flood of signals cannot hang the thread they interrupt.
extern "C" void on_termination_signal(int sig) {
    if (signals_seen.fetch_add(1) > 0) ::_exit(128 + sig);
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

}  // namespace

void close_on_termination_signals(QWidget* window) {
    if (signal_pipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
    const int flags = ::fcntl(signal_pipe[1], F_GETFL);
    ::fcntl(signal_pipe[1], F_SETFL, flags | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
        char byte;
        [[maybe_unused]] const auto got = ::read(signal_pipe[0], &byte, 1);
        notifier->setEnabled(false);
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    // While one of them is being handled the others wait, so the count sees them one at a time.
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(sig, &action, nullptr);
}
#else
void close_on_termination_signals(QWidget*) {}
#endif

}  // namespace mivora
