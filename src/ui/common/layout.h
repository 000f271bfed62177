#pragma once

namespace mivora::layout {

// The window's layout numbers, the same in each window. Lengths are in pixels at 96 DPI; each window
// scales them for its screen.

// The status line under the run status: this many lines of the window's font are kept for it
// whether it shows a problem or not, so that nothing under it moves when one comes or goes. A longer
// problem is cut at the last whole line; standard output and standard error have it whole.
inline constexpr int status_line_lines = 2;

}  // namespace mivora::layout
