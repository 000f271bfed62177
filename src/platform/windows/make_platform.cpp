#include "platform/platform.h"

#include "platform/input.h"
#include "platform/windows/console.h"
#include "platform/windows/guardian_mode.h"
#include "platform/windows/browser.h"
#include "platform/windows/guardian.h"
#include "platform/windows/key_listener.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/mouse.h"
#include "platform/windows/precise_wait.h"
#include "platform/windows/throttling.h"

#include <string>

namespace mivora {

void connect_standard_streams() {
    win::attach_parent_console();
}

Platform make_platform(Diagnostics& diagnostics) {
    if (win::started_as_guardian()) {
        throw InputError("started as a guardian, but main did not call run_guardian_if_asked first");
    }
    auto [guardian, problem] = win::Guardian::start();
    if (!guardian) {
        diagnostics.warn(no_guardian_warning(problem));
    }
    Platform platform;
    platform.guardian = std::move(guardian);
    platform.keyboard = std::make_unique<win::WinKeyboard>();
    platform.mouse = std::make_unique<win::WinMouse>();
    platform.screen = std::make_unique<win::WinScreen>();
    platform.key_listener = std::make_unique<win::WinKeyListener>();
    platform.browser = std::make_unique<win::WinBrowser>();
    platform.precise_wait = std::make_unique<win::WinPreciseWait>();
    // Wine, and Windows before 10, refuse the request; runs work without it, and the user can do
    // nothing about it.
    platform.throttling = std::make_unique<win::WinThrottling>(
        [&diagnostics](const std::string& problem) { diagnostics.note_refusal(problem); });
    return platform;
}

}  // namespace mivora
