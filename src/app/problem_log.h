#pragma once

#include "platform/diagnostics.h"
#include "frontend/poster.h"
#include "frontend/views.h"

#include <cstddef>
#include <mutex>
#include <ostream>
#include <set>
#include <string>

namespace mivora {

// The process's one sink for problems. Lines and warnings go to their streams at once; the window's
// status line shows the latest problem and how many times in a row it came. Updates of the status
// line are posted to the UI thread one at a time, so a failure repeated on every tick costs one
// repaint per turn of the event loop, not one per tick.
class ProblemLog final : public Diagnostics {
public:
    ProblemLog(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void input_failed(const std::string& line) override;
    void warn(const std::string& text) override;
    void note_refusal(const std::string& text) override;
    // A change the user should know of as it happens (the desktop's permission to send input):
    // written to standard error and shown in the status line, each time. Any thread.
    void notice(const std::string& text);

    // From now on the status line of `view` shows the problems, through `poster`; the latest one
    // already reported is shown at the next turn of the event loop. UI thread.
    void show_in(ProblemView& view, Poster& poster);
    // Stops showing problems (the view is going away). UI thread.
    void stop_showing();

    // What the status line shows: "" before any problem, "text" once, "text (3 times)" repeated.
    std::string status_text() const;

private:
    bool write_once(const std::string& text);  // with mutex_ held: false when written already
    void note(const std::string& text);        // with mutex_ held
    void post_update();                  // with mutex_ held

    std::ostream& out_;
    std::ostream& err_;
    mutable std::mutex mutex_;
    std::string latest_;
    std::size_t repeats_ = 0;
    std::set<std::string> warned_;
    ProblemView* view_ = nullptr;
    Poster* poster_ = nullptr;
    bool update_posted_ = false;
};

}  // namespace mivora
