#include "mivora_process.h"

#include "ui/win32/control_ids.h"

#include <string_view>
#include <thread>

// After windows.h, which it needs.
#include <tlhelp32.h>

namespace mivora::win::test {
namespace {

struct WindowSearch {
    DWORD process_id;
    HWND found;
};

BOOL CALLBACK find_main_window(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t class_name[64] = {};
    GetClassNameW(window, class_name, 64);
    if (owner == search.process_id && std::wstring_view(class_name) == ids::main_window_class) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK count_main_windows(HWND window, LPARAM data) {
    wchar_t class_name[64] = {};
    GetClassNameW(window, class_name, 64);
    if (std::wstring_view(class_name) == ids::main_window_class) ++*reinterpret_cast<int*>(data);
    return TRUE;
}

std::wstring file_name(std::wstring_view path) {
    return std::wstring(path.substr(path.find_last_of(L"\\/") + 1));
}

}  // namespace

MivoraProcess::MivoraProcess(const std::wstring& program) {
    // Quoted: the build folder may have spaces in its path.
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        problem_ = "CreateProcess failed with error " + std::to_string(GetLastError());
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

MivoraProcess::~MivoraProcess() {
    if (process_ == nullptr) return;
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

HWND MivoraProcess::wait_for_main_window(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        WindowSearch search{id_, nullptr};
        EnumWindows(find_main_window, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr && IsWindowVisible(search.found)) return search.found;
        if (std::chrono::steady_clock::now() > deadline || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

DWORD MivoraProcess::guardian_id() const {
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(process_, 0, path, &length)) return 0;
    const std::wstring name = file_name(std::wstring_view(path, length));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == id_ && lstrcmpiW(file_name(entry.szExeFile).c_str(), name.c_str()) == 0) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

bool MivoraProcess::wait_for_exit(std::chrono::milliseconds timeout, DWORD& status) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(process_, &status) != 0;
}

bool process_gone(DWORD id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return true;
    const bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return gone;
}

int mivora_main_windows() {
    int count = 0;
    EnumWindows(count_main_windows, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace mivora::win::test
