#include "ui/win32/fonts.h"

#include <cwchar>
#include <map>
#include <string>
#include <string_view>

namespace mivora {
namespace {

NONCLIENTMETRICSW system_metrics(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    }
    return metrics;
}

// A face name into a LOGFONT, cut to its room and terminated.
void set_face(LOGFONTW& font, std::wstring_view face) {
    const std::size_t n = face.copy(font.lfFaceName, LF_FACESIZE - 1);
    font.lfFaceName[n] = L'\0';
}

int CALLBACK note_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool look_up(const wchar_t* family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    set_face(query, family);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, note_found, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Font enumeration is slow (wine asks fontconfig each time) and fonts are seldom installed while
// Mivora runs: each family is looked up once. UI thread only.
bool installed(const wchar_t* family) {
    static std::map<std::wstring, bool> known;
    const auto [entry, inserted] = known.try_emplace(family, false);
    if (inserted) entry->second = look_up(family);
    return entry->second;
}

}  // namespace

UniqueFont make_font(const wchar_t* family, int points, int dpi, bool bold, bool underline) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(points, dpi, 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    const bool fixed = std::wcscmp(family, L"Consolas") == 0;
    font.lfPitchAndFamily = static_cast<BYTE>(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
    if (installed(family)) {
        set_face(font, family);
    } else if (!fixed) {
        set_face(font, system_metrics(dpi).lfMessageFont.lfFaceName);
    }  // a fixed face left unnamed is the system's choice for FIXED_PITCH | FF_MODERN
    return UniqueFont(CreateFontIndirectW(&font));
}

UniqueFont make_font(const layout::FontRole& role, int dpi) {
    const std::wstring family(role.family.begin(), role.family.end());  // the families are ASCII
    return make_font(family.c_str(), role.points, dpi, role.bold, role.underline);
}

UniqueFont message_font(int dpi) {
    const NONCLIENTMETRICSW metrics = system_metrics(dpi);
    return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

WindowFonts::WindowFonts(int dpi)
    : normal(message_font(dpi)),
      heading(make_font(layout::heading_font, dpi)),
      enable(make_font(layout::enable_font, dpi)),
      status(make_font(layout::status_font, dpi)),
      bold9(make_font(layout::pattern_label_font, dpi)),
      bold10(make_font(layout::humanize_check_font, dpi)),
      text10(make_font(layout::agreement_font, dpi)),
      list(make_font(layout::list_font, dpi)),
      small(make_font(layout::notice_font, dpi)),
      link(make_font(layout::link_font, dpi)) {}

}  // namespace mivora
