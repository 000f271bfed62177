#pragma once

#include <string>

namespace mivora::win::test {

// Types `key` (an X keysym name, "F12") on the X server wine runs on, to the window named
// `window_title`, which gets the X input focus first: input that reaches Windows programs the way
// a real keyboard's does, not through SendInput. It runs xdotool, which wine starts as the Unix
// program it is (MIVORA_XDOTOOL names it as a Windows path; Z:\usr\bin\xdotool otherwise). wine
// gives no handle to wait on for a Unix program, so the caller watches for the key instead.
// False, with the reason in `problem`, when xdotool could not be started.
bool type_on_x_server(const std::string& key, const std::wstring& window_title, std::string& problem);

}  // namespace mivora::win::test
