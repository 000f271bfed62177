#include "ui/win32/message_loop.h"

#include "ui/win32/main_window.h"

namespace mivora {

int run_message_loop(MainWindow& window) {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;  // only with an invalid window handle, which is never passed
        if (window.translate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace mivora
