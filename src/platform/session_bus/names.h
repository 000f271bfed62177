#pragma once

namespace mivora::bus {

// Mivora's name on the session bus is its application id (the desktop entry's and AppStream's).
inline constexpr const char* app_id = "io.github.mivora.Mivora";
inline constexpr const char* object_path = "/io/github/mivora/Mivora";
inline constexpr const char* interface_name = "io.github.mivora.Mivora";
// Starts a run, or stops the run under way: what F12 does.
inline constexpr const char* toggle_method = "Toggle";

}  // namespace mivora::bus
