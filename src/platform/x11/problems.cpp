#include "platform/x11/problems.h"

#include <atomic>
#include <cstdio>

namespace mivora::x11 {
namespace {

std::atomic<Diagnostics*> sink{nullptr};

}  // namespace

ProblemSink::ProblemSink(Diagnostics* diagnostics) : diagnostics_(diagnostics) {
    if (diagnostics_) sink.store(diagnostics_);
}

ProblemSink::~ProblemSink() {
    Diagnostics* mine = diagnostics_;
    if (mine) sink.compare_exchange_strong(mine, nullptr);
}

void report_problem(const std::string& text) {
    if (Diagnostics* diagnostics = sink.load()) {
        diagnostics->warn(text);
    } else {
        std::fprintf(stderr, "mivora: %s\n", text.c_str());
    }
}

}  // namespace mivora::x11
