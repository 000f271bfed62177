#include "model/settings.h"

#include "text/number.h"

#include <charconv>

namespace mivora {

NumberSetting::NumberSetting(double initial) : text_(default_number_text(initial)), value_(initial) {}

std::string NumberSetting::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void NumberSetting::set_text(std::string text) {
    std::lock_guard lock(mutex_);
    if (const auto number = parse_number(text)) value_.store(*number, std::memory_order_relaxed);
    text_ = std::move(text);
}

std::string default_number_text(double value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, ec == std::errc{} ? end : buf);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

}  // namespace mivora
