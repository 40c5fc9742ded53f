#!/usr/bin/env python3
"""Waits until a page shows on an X display, told by a patch of its known colour, and prints
"<seconds since START> <x> <y>": the time of the first screenshot holding at least MIN pixels
within 8 levels of R,G,B, and the centre of the dense part of that patch. Gives up after TIMEOUT
seconds, or at once when the process PID (the program that should show the page) has ended.

usage: screen_wait.py DISPLAY R,G,B MIN START TIMEOUT [PID]   (START: seconds since the epoch)"""
import pathlib
import sys
import time

from PIL import Image, ImageChops, ImageGrab

TOLERANCE = 8


def patch(shot, colour, least):
    """The centre of the colour's patch when it holds at least `least` pixels, else None."""
    bands = [band.point(lambda v, c=c: 255 if abs(v - c) <= TOLERANCE else 0)
             for band, c in zip(shot.convert("RGB").split(), colour)]
    mask = ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])
    if mask.histogram()[255] < least:
        return None
    # Stray pixels of a similar colour elsewhere on screen must not stretch the patch: keep the
    # columns and rows that hold a fair share of it.
    w, h = mask.size
    columns = list(mask.resize((w, 1), Image.Resampling.BOX).getdata())
    rows = list(mask.resize((1, h), Image.Resampling.BOX).getdata())
    xs = [x for x, v in enumerate(columns) if v * h / 255 >= 10]
    ys = [y for y, v in enumerate(rows) if v * w / 255 >= 40]
    if not xs or not ys:
        return None
    return (xs[0] + xs[-1]) // 2, (ys[0] + ys[-1]) // 2


def running(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def main():
    display, colour, least, start, timeout = sys.argv[1:6]
    pid = sys.argv[6] if len(sys.argv) > 6 else None
    colour = tuple(int(c) for c in colour.split(","))
    least, start, timeout = int(least), float(start), float(timeout)
    while time.time() < start + timeout:
        taken = time.time()
        where = patch(ImageGrab.grab(xdisplay=display), colour, least)
        if where:
            print(f"{taken - start:.3f} {where[0]} {where[1]}")
            return 0
        if pid and not running(pid):
            return 2
        time.sleep(0.02)
    return 1


if __name__ == "__main__":
    sys.exit(main())
