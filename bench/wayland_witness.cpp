// mivora_bench_wayland_witness: the benchmark's observer on Wayland. A native Wayland window of its
// own (xdg-shell, a plain shared-memory buffer) that takes the keyboard focus and writes one line per
// key and button event the compositor delivers to it, stamped with CLOCK_MONOTONIC when read, in the
// same form as the X11 witness:
//
//   <nanoseconds> kp|kr|bp|br <key name or button number>
//
// Keys are named from their evdev codes (space, a, F12, ...; others as code<N>); buttons as X numbers
// them (1 left, 2 middle, 3 right). A line "# ready <nanoseconds>" comes once the window has the
// keyboard focus. Output is flushed after each batch of events.
// Usage: mivora_bench_wayland_witness [--out FILE]; ends on SIGTERM or SIGINT, or when the compositor
// goes away.
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

volatile sig_atomic_t stop_requested = 0;

void on_signal(int) {
    stop_requested = 1;
}

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Names of the evdev key codes the benchmark sends, as X names their symbols on a US layout; others
// as code<N>. Written into `out`.
const char* key_name(uint32_t code, char (&out)[16]) {
    static const char* const top[] = {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};  // 16..25
    static const char* const home[] = {"a", "s", "d", "f", "g", "h", "j", "k", "l"};      // 30..38
    static const char* const bottom[] = {"z", "x", "c", "v", "b", "n", "m"};              // 44..50
    if (code >= 16 && code <= 25) return top[code - 16];
    if (code >= 30 && code <= 38) return home[code - 30];
    if (code >= 44 && code <= 50) return bottom[code - 44];
    if (code >= 59 && code <= 68) {
        std::snprintf(out, sizeof out, "F%u", code - 58);
        return out;
    }
    switch (code) {
    case 1: return "Escape";
    case 28: return "Return";
    case 42: return "Shift_L";
    case 57: return "space";
    case 87: return "F11";
    case 88: return "F12";
    default: std::snprintf(out, sizeof out, "code%u", code); return out;
    }
}

int x_button(uint32_t button) {
    switch (button) {
    case 0x110: return 1;  // BTN_LEFT
    case 0x112: return 2;  // BTN_MIDDLE
    case 0x111: return 3;  // BTN_RIGHT
    default: return static_cast<int>(button);
    }
}

struct Witness {
    FILE* out = stdout;
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    bool ready = false;
};

// --- the keyboard ------------------------------------------------------------------------------
void kb_keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}
void kb_enter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    auto* w = static_cast<Witness*>(data);
    if (!w->ready) {
        w->ready = true;
        std::fprintf(w->out, "# ready %lld\n", monotonic_ns());
    }
}
void kb_leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    std::fprintf(static_cast<Witness*>(data)->out, "# focus lost %lld\n", monotonic_ns());
}
void kb_key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    const long long t = monotonic_ns();
    char name[16];
    std::fprintf(static_cast<Witness*>(data)->out, "%lld %s %s\n", t,
                 state == WL_KEYBOARD_KEY_STATE_PRESSED ? "kp" : "kr", key_name(key, name));
}
void kb_modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void kb_repeat(void*, wl_keyboard*, int32_t, int32_t) {}
// Listeners are filled member by member from zero, so that members a newer protocol adds stay null
// (their events are never sent at the versions bound here) and the code builds against either.
const wl_keyboard_listener keyboard_listener = [] {
    wl_keyboard_listener l{};
    l.keymap = kb_keymap;
    l.enter = kb_enter;
    l.leave = kb_leave;
    l.key = kb_key;
    l.modifiers = kb_modifiers;
    l.repeat_info = kb_repeat;
    return l;
}();

// --- the pointer: buttons only -----------------------------------------------------------------
void p_enter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void p_leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void p_motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void p_button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    const long long t = monotonic_ns();
    std::fprintf(static_cast<Witness*>(data)->out, "%lld %s %d\n", t,
                 state == WL_POINTER_BUTTON_STATE_PRESSED ? "bp" : "br", x_button(button));
}
void p_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void p_frame(void*, wl_pointer*) {}
void p_axis_source(void*, wl_pointer*, uint32_t) {}
void p_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void p_axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener pointer_listener = [] {
    wl_pointer_listener l{};
    l.enter = p_enter;
    l.leave = p_leave;
    l.motion = p_motion;
    l.button = p_button;
    l.axis = p_axis;
    l.frame = p_frame;
    l.axis_source = p_axis_source;
    l.axis_stop = p_axis_stop;
    l.axis_discrete = p_axis_discrete;
    return l;
}();

// --- the seat: its keyboard and pointer come and go (a headless seat gets them with the first
// injected event) --------------------------------------------------------------------------------
void seat_capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* w = static_cast<Witness*>(data);
    const bool has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (has_keyboard && !w->keyboard) {
        w->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(w->keyboard, &keyboard_listener, w);
    } else if (!has_keyboard && w->keyboard) {
        wl_keyboard_release(w->keyboard);
        w->keyboard = nullptr;
    }
    if (has_pointer && !w->pointer) {
        w->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(w->pointer, &pointer_listener, w);
    } else if (!has_pointer && w->pointer) {
        wl_pointer_release(w->pointer);
        w->pointer = nullptr;
    }
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener = {.capabilities = seat_capabilities, .name = seat_name};

void wm_ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wm_base_listener = {.ping = wm_ping};

void xs_configure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Witness*>(data)->configured = true;
}
const xdg_surface_listener xdg_surface_listener_ = {.configure = xs_configure};

void top_configure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void top_close(void*, xdg_toplevel*) {
    stop_requested = 1;
}
const xdg_toplevel_listener toplevel_listener = [] {
    xdg_toplevel_listener l{};
    l.configure = top_configure;
    l.close = top_close;
    return l;
}();

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* w = static_cast<Witness*>(data);
    const std::string_view iface = interface;
    if (iface == wl_compositor_interface.name) {
        w->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (iface == wl_shm_interface.name) {
        w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (iface == xdg_wm_base_interface.name) {
        w->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(w->wm_base, &wm_base_listener, w);
    } else if (iface == wl_seat_interface.name && !w->seat) {
        w->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface,
                                                         version < 5 ? version : 5));
        wl_seat_add_listener(w->seat, &seat_listener, w);
    }
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {global, global_remove};

// A plain grey buffer: a toplevel is shown, and can have the focus, only once it has one.
wl_buffer* make_buffer(wl_shm* shm, int width, int height) {
    const int stride = width * 4;
    const int size = stride * height;
    const int fd = memfd_create("mivora-witness", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::memset(pixels, 0x80, static_cast<size_t>(size));
    munmap(pixels, static_cast<size_t>(size));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    Witness w;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            w.out = std::fopen(argv[++i], "w");
            if (!w.out) {
                std::perror("mivora_bench_wayland_witness: --out");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: mivora_bench_wayland_witness [--out FILE]\n");
            return 2;
        }
    }
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    w.display = wl_display_connect(nullptr);
    if (!w.display) {
        std::fprintf(stderr, "mivora_bench_wayland_witness: cannot connect to the Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(w.display);
    wl_registry_add_listener(registry, &registry_listener, &w);
    wl_display_roundtrip(w.display);
    if (!w.compositor || !w.shm || !w.wm_base || !w.seat) {
        std::fprintf(stderr, "mivora_bench_wayland_witness: the compositor lacks wl_compositor, wl_shm, "
                             "xdg_wm_base or wl_seat\n");
        return 1;
    }
    w.surface = wl_compositor_create_surface(w.compositor);
    xdg_surface* xsurface = xdg_wm_base_get_xdg_surface(w.wm_base, w.surface);
    xdg_surface_add_listener(xsurface, &xdg_surface_listener_, &w);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xsurface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, &w);
    xdg_toplevel_set_title(toplevel, "Mivora benchmark witness");
    wl_surface_commit(w.surface);
    while (!w.configured && wl_display_dispatch(w.display) >= 0) {
    }
    w.buffer = make_buffer(w.shm, 640, 480);
    if (!w.buffer) {
        std::perror("mivora_bench_wayland_witness: buffer");
        return 1;
    }
    wl_surface_attach(w.surface, w.buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, 640, 480);
    wl_surface_commit(w.surface);
    std::fflush(w.out);

    // Read and dispatch as events come; a signal interrupts poll.
    const int fd = wl_display_get_fd(w.display);
    while (!stop_requested) {
        while (wl_display_prepare_read(w.display) != 0) wl_display_dispatch_pending(w.display);
        wl_display_flush(w.display);
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, -1);
        if (n < 0) {
            wl_display_cancel_read(w.display);
            if (errno == EINTR) continue;
            break;
        }
        if (wl_display_read_events(w.display) != 0) break;
        wl_display_dispatch_pending(w.display);
        std::fflush(w.out);
    }
    std::fflush(w.out);
    if (w.out != stdout) std::fclose(w.out);
    wl_display_disconnect(w.display);
    return 0;
}
