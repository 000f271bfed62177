#pragma once

#include "frontend/poster.h"
#include "platform/windows/handles.h"

#include <deque>
#include <functional>
#include <mutex>

namespace mivora {

// Runs posted calls on the thread that made it, through a message-only window: post() queues the
// call and posts one wake-up message, which the thread's message loop (any loop, a message box's
// included) dispatches. Calls run in the order posted.
class WinPoster final : public Poster {
public:
    WinPoster();  // on the UI thread; throws std::runtime_error when the window cannot be made
    ~WinPoster() override;
    WinPoster(const WinPoster&) = delete;
    WinPoster& operator=(const WinPoster&) = delete;

    void post(std::function<void()> call) override;

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void run_queued();

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool wake_posted_ = false;
    UniqueWindow window_;
};

}  // namespace mivora
