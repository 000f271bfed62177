#pragma once

#include <string>

namespace mivora {

// The one place where problems go. Callable from any thread.
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    // One failed input operation during a run, as its whole line ("Action error (space): ...",
    // "Mouse error: ..."): written to standard output each time, shown in the window.
    virtual void input_failed(const std::string& line) = 0;
    // A lasting condition the user should know of ("F12 is not available: ..."): written to
    // standard error and shown in the window, once however often it is reported.
    virtual void warn(const std::string& text) = 0;
    // A refusal the user can do nothing about (the system declines something Mivora would have
    // liked, and runs work without it): written to standard error once, never shown in the window,
    // where it would only alarm.
    virtual void note_refusal(const std::string& text) = 0;
};

}  // namespace mivora
