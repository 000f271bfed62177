#include "ui/win32/footer.h"

#include "model/build_info.h"
#include "ui/common/layout.h"
#include "ui/common/texts.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/controls.h"
#include "ui/win32/geometry.h"
#include "ui/win32/link.h"
#include "ui/win32/wide.h"

namespace mivora {
namespace {

HFONT font_of(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

}  // namespace

Footer::Footer(HWND parent, Router& router, Commands& commands) {
    tip_ = make_label(parent, texts::tip_line, ids::tip_line, SS_CENTER);
    notice_ = make_label(parent, APP_COPYRIGHT, ids::notice_line, SS_CENTER);
    // Last of the window's controls, so that Tab reaches it last.
    link_ = make_link(parent, DONATION_ADDRESS, ids::donation_link);
    router.on_command(ids::donation_link, [&commands](int code) {
        if (code == STN_CLICKED) commands.open_donation_page();
    });
}

void Footer::set_fonts(const WindowFonts& fonts) {
    set_font(tip_, fonts.normal.get());
    set_font(notice_, fonts.small.get());
    set_font(link_, fonts.link.get());
}

// The tip wraps at 900 pixels and is as wide as its longest line.
SIZE Footer::tip_size(const Metrics& m) const {
    const std::wstring text = widen(texts::tip_line);
    const int width = wrapped_width(tip_, font_of(tip_), text, m.px(layout::tip_wrap_width));
    return {width + m.px(2), wrapped_height(tip_, font_of(tip_), text, width + m.px(2))};
}

int Footer::height(const Metrics& m) const {
    return m.px(6) + tip_size(m).cy + m.px(6) + control_text_size(notice_).cy + m.px(2) + control_text_size(link_).cy +
           m.px(6);
}

void Footer::place(int bottom, int width, const Metrics& m, int scroll) {
    const auto centred = [&](HWND control, SIZE size, int top) {
        move_to(control, rect_of((width - size.cx) / 2, top, size.cx, size.cy), scroll);
    };
    int y = bottom - height(m) + m.px(6);
    const SIZE tip = tip_size(m);
    centred(tip_, tip, y);
    y += tip.cy + m.px(6);
    const SIZE notice = control_text_size(notice_);
    centred(notice_, {notice.cx + m.px(2), notice.cy}, y);
    y += notice.cy + m.px(2);
    const SIZE link = control_text_size(link_);
    centred(link_, {link.cx + m.px(2), link.cy}, y);
}

bool Footer::text_color(HWND control, const Palette& palette, COLORREF& color) const {
    if (control == tip_ || control == notice_) {
        color = palette.footer_text;
        return true;
    }
    if (control == link_) {
        color = palette.link_text;
        return true;
    }
    return false;
}

}  // namespace mivora
