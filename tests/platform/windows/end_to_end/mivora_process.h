#pragma once

#include <chrono>
#include <string>

#include <windows.h>

namespace mivora::win::test {

// mivora.exe started as a user starts it, in a child process that is ended when this goes.
class MivoraProcess {
public:
    explicit MivoraProcess(const std::wstring& program);
    ~MivoraProcess();
    MivoraProcess(const MivoraProcess&) = delete;
    MivoraProcess& operator=(const MivoraProcess&) = delete;

    // Empty when it could not be started, with the reason in problem().
    bool started() const { return process_ != nullptr; }
    const std::string& problem() const { return problem_; }
    HANDLE handle() const { return process_; }
    DWORD id() const { return id_; }

    // Its main window once it has one; nullptr when none came within `timeout`.
    HWND wait_for_main_window(std::chrono::milliseconds timeout) const;
    // The process Mivora started from its own executable (its guardian); 0 when there is none.
    DWORD guardian_id() const;
    // Whether it has ended within `timeout`, and its exit status then.
    bool wait_for_exit(std::chrono::milliseconds timeout, DWORD& status) const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    std::string problem_;
};

// Whether the process `id` has ended (or never was).
bool process_gone(DWORD id);

// The top-level windows of Mivora's main window class, in any process.
int mivora_main_windows();

}  // namespace mivora::win::test
