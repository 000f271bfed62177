#include "target_window.h"

#include "../hook_recorder.h"

namespace mivora::win::test {
namespace {

constexpr wchar_t class_name[] = L"MivoraEndToEndTarget";

}  // namespace

TargetWindow::TargetWindow() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { run(); });
    WaitForSingleObject(ready_, INFINITE);
}

TargetWindow::~TargetWindow() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
}

void TargetWindow::run() {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    thread_id_ = GetCurrentThreadId();
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    // Beside where Mivora's window opens, not over it, so that a click meant for this window can
    // never land on one of Mivora's buttons.
    window_ = CreateWindowExW(0, class_name, title, WS_OVERLAPPEDWINDOW, 900, 600, 320, 240, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
    }
    SetEvent(ready_);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassW(class_name, GetModuleHandleW(nullptr));
}

LRESULT CALLBACK TargetWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<TargetWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (self != nullptr) {
                std::lock_guard lock(self->mutex_);
                self->messages_.push_back({message, wparam});
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool TargetWindow::bring_forward() const {
    const RECT rect = screen_rect();
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SetForegroundWindow(window_);
    return eventually([&] { return GetForegroundWindow() == window_; });
}

RECT TargetWindow::screen_rect() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
}

std::vector<TargetWindow::Message> TargetWindow::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

}  // namespace mivora::win::test
