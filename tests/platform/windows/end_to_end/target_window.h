#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include <windows.h>

namespace mivora::win::test {

// The window of "another application" that has the focus while Mivora plays: a plain top-level
// window on a thread of its own, recording the key and button messages that reach it.
class TargetWindow {
public:
    static constexpr wchar_t title[] = L"mivora-e2e-target";

    TargetWindow();  // returns once the window is shown
    ~TargetWindow();
    TargetWindow(const TargetWindow&) = delete;
    TargetWindow& operator=(const TargetWindow&) = delete;

    HWND handle() const { return window_; }
    // Makes it the foreground window with the cursor at its centre; false when it did not become
    // the foreground window.
    bool bring_forward() const;
    RECT screen_rect() const;

    struct Message {
        UINT message;
        WPARAM wparam;
    };
    std::vector<Message> messages() const;

private:
    void run();
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    HWND window_ = nullptr;
    DWORD thread_id_ = 0;
    HANDLE ready_ = nullptr;
    std::thread thread_;
};

}  // namespace mivora::win::test
