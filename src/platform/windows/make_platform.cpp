#include "platform/platform.h"

#include "platform/windows/win_browser.h"
#include "platform/windows/win_key_listener.h"
#include "platform/windows/win_keyboard.h"
#include "platform/windows/win_mouse.h"

namespace mivora {

Platform make_platform() {
    Platform platform;
    platform.keyboard = std::make_unique<win::WinKeyboard>();
    platform.mouse = std::make_unique<win::WinMouse>();
    platform.screen = std::make_unique<win::WinScreen>();
    platform.key_listener = std::make_unique<win::WinKeyListener>();
    platform.browser = std::make_unique<win::WinBrowser>();
    return platform;
}

}  // namespace mivora
