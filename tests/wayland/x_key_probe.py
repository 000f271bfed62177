#!/usr/bin/python3
"""A plain X11 client standing in for the program a user automates: it opens a window, takes the
keyboard and prints every key and button press it receives, one line each ("key space", "button 1"),
flushed at once. Prints "ready" first, once its window receives the keys.

    x_key_probe.py [--seconds N]    ends after N seconds (default 60) or when stdin closes
"""

import argparse
import select
import sys
import time

from Xlib import X, XK, display

KEYSYM_NAMES = {getattr(XK, name): name[3:] for name in dir(XK) if name.startswith("XK_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()

    d = display.Display()
    screen = d.screen()
    window = screen.root.create_window(
        0, 0, 400, 300, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=screen.white_pixel,
        event_mask=X.KeyPressMask | X.ButtonPressMask | X.StructureNotifyMask | X.ExposureMask)
    window.set_wm_name("mivora x probe")
    window.map()
    d.flush()
    deadline = time.monotonic() + args.seconds
    ready = False
    while time.monotonic() < deadline:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.MapNotify and not ready:
                # A compositor without a keyboard activates no window, and Weston's X window manager
                # gives the X focus to nobody and takes it back from any client that sets it: the probe
                # grabs the keyboard instead, which the window manager leaves alone.
                deadline_grab = time.monotonic() + 10
                while window.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime) != X.GrabSuccess:
                    if time.monotonic() > deadline_grab:
                        print("cannot grab the keyboard", file=sys.stderr, flush=True)
                        return 1
                    time.sleep(0.1)
                ready = True
                print("ready", flush=True)
            elif e.type == X.KeyPress:
                keysym = d.keycode_to_keysym(e.detail, 0)
                print("key", KEYSYM_NAMES.get(keysym, keysym), flush=True)
            elif e.type == X.ButtonPress:
                print("button", e.detail, flush=True)
        readable, _, _ = select.select([d.fileno(), sys.stdin], [], [], 0.1)
        if sys.stdin in readable and not sys.stdin.readline():
            break
    d.close()


if __name__ == "__main__":
    sys.exit(main())
