#include "ui/win32/poster.h"

#include <stdexcept>

namespace mivora {
namespace {

constexpr wchar_t poster_class[] = L"MivoraPoster";
constexpr UINT run_posted = WM_APP + 1;

}  // namespace

WinPoster::WinPoster() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = poster_class;
    RegisterClassExW(&wc);  // fails harmlessly when a previous poster registered it
    window_.reset(CreateWindowExW(0, poster_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this));
    if (!window_) throw std::runtime_error("cannot create the window that runs posted calls");
}

WinPoster::~WinPoster() {
    window_.reset();
}

void WinPoster::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(call));
    // One wake-up message for any number of queued calls: a burst of posts cannot fill the thread's
    // message queue.
    if (!wake_posted_ && PostMessageW(window_.get(), run_posted, 0, 0)) wake_posted_ = true;
}

void WinPoster::run_queued() {
    // One call per wake-up, the next wake-up posted before the call runs: a call that opens a
    // message box (whose loop dispatches messages) does not hold back the calls queued after it.
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            wake_posted_ = false;
            return;
        }
        call = std::move(queue_.front());
        queue_.pop_front();
        wake_posted_ = !queue_.empty() && PostMessageW(window_.get(), run_posted, 0, 0);
    }
    call();
}

LRESULT CALLBACK WinPoster::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == run_posted) {
        if (auto* self = reinterpret_cast<WinPoster*>(GetWindowLongPtrW(window, GWLP_USERDATA))) self->run_queued();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace mivora
