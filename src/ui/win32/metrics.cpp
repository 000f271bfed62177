#include "ui/win32/metrics.h"

#include "ui/win32/geometry.h"
#include "platform/windows/handles.h"

#include <algorithm>
#include <string>

namespace mivora {

RECT Metrics::group_inside(const RECT& box, int margin) const {
    return inset(box, px(2) + margin, line + margin, px(2) + margin, px(2) + margin);
}

Metrics measure(HWND window, const WindowFonts& fonts, int dpi) {
    Metrics m;
    m.dpi = dpi;
    {
        MeasuringContext dc(window, fonts.normal.get());
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.get(), &tm);
        m.avg_char = tm.tmAveCharWidth;
        m.line = tm.tmHeight;
    }
    const int edge = GetSystemMetricsForDpi(SM_CYEDGE, dpi);
    m.field_height = m.line + 2 * edge + m.px(3);
    m.button_height = std::max(m.field_height, m.line + m.px(9));
    m.check_size = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
    m.scrollbar = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    return m;
}

SIZE text_size(HWND window, HFONT font, std::wstring_view text) {
    MeasuringContext dc(window, font);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.get(), &tm);
        size.cy = tm.tmHeight;
    }
    return size;
}

namespace {

RECT wrapped(HWND window, HFONT font, std::wstring_view text, int width) {
    MeasuringContext dc(window, font);
    RECT r{0, 0, width, 0};
    DrawTextW(dc.get(), text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return r;
}

}  // namespace

int wrapped_height(HWND window, HFONT font, std::wstring_view text, int width) {
    return height_of(wrapped(window, font, text, width));
}

int wrapped_width(HWND window, HFONT font, std::wstring_view text, int width) {
    return std::min(width, width_of(wrapped(window, font, text, width)));
}

SIZE control_text_size(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    auto* font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // Two pixels of slack: a static control draws its text with DrawText, whose width can exceed
    // the measured extent by a pixel, and a label one pixel short would lose its last character.
    SIZE size = text_size(control, font, text);
    size.cx += 2;
    return size;
}

SIZE check_size(HWND check, const Metrics& m) {
    const SIZE text = control_text_size(check);
    return {m.check_size + m.px(6) + text.cx, std::max<LONG>(text.cy, m.check_size) + m.px(2)};
}

}  // namespace mivora
