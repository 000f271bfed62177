#pragma once

namespace mivora::win {

// Mivora is a windowed program, so Windows gives it no console: started from a terminal, its
// standard output and error would go nowhere, and the "Action error" lines with them. This attaches
// to the console of the process that started it, if that process has one, and points whichever of
// the two streams (C and C++) has nowhere to go at it; a stream the terminal redirected
// (`mivora > log.txt`) keeps its file. Started from Explorer, nothing changes. Call first thing in
// main, before anything writes to the streams.
void attach_parent_console();

}  // namespace mivora::win
