#include "platform/x11/display_loss.h"

#include "platform/lost_display.h"

#include <X11/Xlib.h>

namespace mivora::x11 {
namespace {

int on_io_error(::Display*) {
    exit_on_lost_display();
}

}  // namespace

void exit_when_the_display_is_lost() {
    XSetIOErrorHandler(&on_io_error);
}

}  // namespace mivora::x11
