#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace mivora::win::test {
namespace {

std::wstring beside_this_test(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + name;
}

// The text of a console screen buffer, row after row.
std::wstring screen_text(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return {};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(buffer, text.data(), cells, COORD{0, 0}, &read);
    text.resize(read);
    return text;
}

DWORD run_and_wait(const std::wstring& program) {
    std::wstring command = L"\"" + program + L"\"";
    // No standard handles, as Windows starts a windowed program from a console (wine would pass the
    // console's on): the helper has to find its output on its own.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return ~DWORD{0};
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, 30000);
    DWORD status = ~DWORD{0};
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return status;
}

// Mivora started from a terminal: its lines appear in the terminal's console.
TEST(Console, a_windowed_program_started_from_a_console_writes_both_streams_to_it) {
    // A console of the test's own, whatever the test runner gave it.
    FreeConsole();
    if (!AllocConsole()) GTEST_SKIP() << "no console can be made here";
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);

    EXPECT_EQ(run_and_wait(beside_this_test(L"console_helper.exe")), 0u);
    const std::wstring text = screen_text(screen);
    CloseHandle(screen);
    FreeConsole();
    EXPECT_NE(text.find(L"Action error (a): on standard output"), std::wstring::npos);
    EXPECT_NE(text.find(L"Mouse error: on standard error"), std::wstring::npos);
}

}  // namespace
}  // namespace mivora::win::test
