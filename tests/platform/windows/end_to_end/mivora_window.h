#pragma once

#include <string>

#include <windows.h>

namespace mivora::win::test {

// Mivora's main window driven from another process with window messages, through the identifiers
// the window gives its controls: what a test or an accessibility tool can do, no pointer needed.
class MivoraWindow {
public:
    explicit MivoraWindow(HWND main) : main_(main) {}

    HWND handle() const { return main_; }
    // A control by its identifier, looked for among the main window's children and then in the
    // settings pane; nullptr when there is none.
    HWND control(int id) const;

    bool set_text(int id, const std::wstring& text) const;
    std::wstring text(int id) const;
    // BM_CLICK. False when the control is missing or the window did not answer in time (a modal
    // dialog it opened, for instance, keeps the click from returning).
    bool click(int id) const;
    bool checked(int id) const;
    // The rows of the sequence list.
    int sequence_length() const;

    // Adds a key or a click with its hold, as a user would type them; false when the list did
    // not grow by one.
    bool add_key(const std::wstring& name, const std::wstring& hold) const;
    bool add_click(const std::wstring& button, const std::wstring& hold) const;
    // Turns "Emulate mouse while enabled" off, so that the cursor stays where the test puts it.
    bool keep_the_cursor_still() const;

private:
    HWND main_;
};

}  // namespace mivora::win::test
