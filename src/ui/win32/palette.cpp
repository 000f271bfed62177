#include "ui/win32/palette.h"

#include "ui/common/run_look.h"

#include <mutex>
#include <utility>

namespace mivora {
namespace {

COLORREF ref(Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

std::mutex answer_mutex;
std::function<bool()> injected_answer;

}  // namespace

Palette palette_for(RunState state, bool high_contrast) {
    Palette p;
    p.high_contrast = high_contrast;
    p.background = GetSysColor(COLOR_BTNFACE);
    if (high_contrast) {
        // Text on the face in the face's own text colour, the link in the theme's link colour, and
        // the Enable button as the theme draws a button, selected while pressed.
        p.status_text = GetSysColor(COLOR_BTNTEXT);
        p.problem_text = GetSysColor(COLOR_BTNTEXT);
        p.footer_text = GetSysColor(COLOR_BTNTEXT);
        p.link_text = GetSysColor(COLOR_HOTLIGHT);
        p.enable_fill = GetSysColor(COLOR_BTNFACE);
        p.enable_frame = GetSysColor(COLOR_BTNTEXT);
        p.enable_text = GetSysColor(COLOR_BTNTEXT);
        p.enable_pressed_fill = GetSysColor(COLOR_HIGHLIGHT);
        p.enable_pressed_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        return p;
    }
    const RunLook& look = run_look(state);
    p.status_text = ref(look.status_color);
    p.problem_text = ref(problem_color);
    p.footer_text = ref(footer_text_color);
    p.link_text = ref(link_color);
    p.enable_fill = ref(look.button_background);
    p.enable_frame = ref(darker(look.button_background));
    p.enable_pressed_fill = p.enable_frame;
    p.enable_text = ref(look.button_text_color);
    p.enable_pressed_text = p.enable_text;
    return p;
}

bool high_contrast_on() {
    {
        std::lock_guard lock(answer_mutex);
        if (injected_answer) return injected_answer();
    }
    HIGHCONTRASTW info{};
    info.cbSize = sizeof info;
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof info, &info, 0)) return false;
    return (info.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void answer_high_contrast_with(std::function<bool()> answer) {
    std::lock_guard lock(answer_mutex);
    injected_answer = std::move(answer);
}

}  // namespace mivora
