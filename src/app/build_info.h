#pragma once

#include <string_view>

namespace mivora {

inline constexpr std::string_view APP_VERSION = "1.0.0";

// Supplied with the build: resources/NOTICE.txt, resources/EULA.txt and the DONATION_ADDRESS cache
// variable.
extern const std::string_view APP_COPYRIGHT;
extern const std::string_view EULA_TEXT;
extern const std::string_view DONATION_ADDRESS;

}  // namespace mivora
