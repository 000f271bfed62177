#include "ui/common/texts.h"

#include "model/build_info.h"

namespace mivora::texts {

std::string window_title() {
    return "Mivora v" + std::string(APP_VERSION);
}

std::string about_title() {
    // An em dash, written as UTF-8 bytes whatever the compiler's execution character set.
    return window_title() + " \xE2\x80\x94 End User License Agreement";
}

std::string eula_display_text() {
    std::string text;
    text.reserve(EULA_TEXT.size());
    for (std::size_t i = 0; i < EULA_TEXT.size(); ++i) {
        if (EULA_TEXT[i] == '\r' && i + 1 < EULA_TEXT.size() && EULA_TEXT[i + 1] == '\n') continue;
        text += EULA_TEXT[i];
    }
    constexpr std::string_view blank = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blank);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

}  // namespace mivora::texts
