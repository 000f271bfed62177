#!/usr/bin/python3
"""The loop a Python user would write with pynput, as a benchmark peer of Mivora.

Press, hold in slices of Event.wait, release, wait the delay; again, until --count presses or
--seconds have passed. With --hotkey the loop runs only while toggled on by F12 (a pynput
keyboard listener), like Mivora; it then prints "running" and "stopped" and ends on SIGTERM.
"""

import argparse
import signal
import sys
import threading
import time

from pynput import keyboard, mouse

SLICE = 0.05


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__)
    what = parser.add_mutually_exclusive_group(required=True)
    what.add_argument("--key", help="key to press: a character or a pynput Key name (space)")
    what.add_argument("--button", choices=["left", "right", "middle"])
    parser.add_argument("--hold", type=float, default=0.1)
    parser.add_argument("--delay", type=float, default=0.1)
    parser.add_argument("--count", type=int, default=0, help="stop after this many presses (0: no limit)")
    parser.add_argument("--seconds", type=float, default=0, help="stop after this long (0: no limit)")
    parser.add_argument("--hotkey", action="store_true", help="start and stop with F12")
    return parser.parse_args()


def main():
    args = parse_args()
    if args.key:
        device = keyboard.Controller()
        target = getattr(keyboard.Key, args.key) if len(args.key) > 1 else args.key
    else:
        device = mouse.Controller()
        target = getattr(mouse.Button, args.button)

    quit_event = threading.Event()
    stop = threading.Event()  # set: not running
    running = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: (quit_event.set(), stop.set(), running.set()))

    def wait(seconds):
        remaining = seconds
        while remaining > 0 and not stop.is_set():
            step = min(SLICE, remaining)
            stop.wait(step)
            remaining -= step

    if args.hotkey:
        stop.set()

        def on_press(key):
            if key != keyboard.Key.f12:
                return
            if running.is_set():
                running.clear()
                stop.set()
                print("stopped", flush=True)
            else:
                stop.clear()
                running.set()
                print("running", flush=True)

        listener = keyboard.Listener(on_press=on_press)
        listener.start()
        listener.wait()
        print("ready", flush=True)
    else:
        running.set()

    presses = 0
    end = time.monotonic() + args.seconds if args.seconds > 0 else None
    while not quit_event.is_set():
        running.wait()
        while not stop.is_set():
            device.press(target)
            try:
                wait(args.hold)
            finally:
                device.release(target)
            presses += 1
            if (args.count and presses >= args.count) or (end and time.monotonic() >= end):
                return 0
            wait(args.delay)
    return 0


if __name__ == "__main__":
    sys.exit(main())
