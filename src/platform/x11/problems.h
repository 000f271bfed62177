#pragma once

#include "platform/diagnostics.h"

#include <string>

namespace mivora::x11 {

// Where the X11 adapters report what goes wrong outside a call that could throw it (an X error no
// request waited for, a lent key code that cannot be put back): the diagnostics of the session that
// make_platform opened, for as long as it lives; standard error otherwise. Callable from any thread.
void report_problem(const std::string& text);

// Makes `diagnostics` (which may be null) the place report_problem writes to while this lives.
class ProblemSink {
public:
    explicit ProblemSink(Diagnostics* diagnostics);
    ~ProblemSink();
    ProblemSink(const ProblemSink&) = delete;
    ProblemSink& operator=(const ProblemSink&) = delete;

private:
    Diagnostics* diagnostics_;
};

}  // namespace mivora::x11
