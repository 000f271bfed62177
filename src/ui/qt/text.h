#pragma once

#include <QString>

#include <string_view>

namespace mivora {

// A UTF-8 text of the shared tables (ui/common/texts.h) as Qt shows it.
inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace mivora
