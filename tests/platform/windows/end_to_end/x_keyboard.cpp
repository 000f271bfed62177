#include "x_keyboard.h"

#include <vector>

#include <windows.h>

namespace mivora::win::test {
namespace {

std::wstring xdotool_path() {
    std::vector<wchar_t> value(MAX_PATH);
    const DWORD length = GetEnvironmentVariableW(L"MIVORA_XDOTOOL", value.data(), static_cast<DWORD>(value.size()));
    if (length > 0 && length < value.size()) return std::wstring(value.data(), length);
    return L"Z:\\usr\\bin\\xdotool";
}

}  // namespace

bool type_on_x_server(const std::string& key, const std::wstring& window_title, std::string& problem) {
    const std::wstring program = xdotool_path();
    // The title is a regular expression to xdotool; the tests' titles have no special characters.
    std::wstring command = L"\"" + program + L"\" search --name " + window_title + L" windowfocus key " +
                           std::wstring(key.begin(), key.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        problem = "cannot start xdotool (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (started.hThread != nullptr) CloseHandle(started.hThread);
    if (started.hProcess != nullptr) CloseHandle(started.hProcess);
    return true;
}

}  // namespace mivora::win::test
