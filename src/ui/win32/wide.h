#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace mivora {

// UTF-8 (the core's texts) to and from UTF-16 (the Windows API's).
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The text of a window or control, as UTF-8.
std::string window_text(HWND window);
void set_window_text(HWND window, std::string_view text);

}  // namespace mivora
