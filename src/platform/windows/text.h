#pragma once

#include <string>
#include <string_view>

namespace mivora::win {

// UTF-8 to UTF-16 and back. Invalid sequences become U+FFFD rather than failing, since the results
// are only ever shown to the user or handed to the shell after validation.
std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// The system's description of a Win32 error code, in UTF-8, without the trailing line break.
std::string error_text(unsigned long code);

// An InputError naming the failed call and the calling thread's last Win32 error.
[[noreturn]] void throw_last_error(std::string_view call);

}  // namespace mivora::win
