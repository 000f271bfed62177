#include "platform/windows/browser.h"

#include "platform/windows/handles.h"
#include "platform/windows/text.h"

#include <algorithm>

#include <windows.h>

#include <shellapi.h>

namespace mivora::win {

bool is_openable_url(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
    if (url[scheme.size()] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"';
    });
}

void WinBrowser::open(const std::string& url) {
    if (!is_openable_url(url)) return;
    const ComApartment com;
    ShellExecuteW(nullptr, L"open", to_utf16(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace mivora::win
