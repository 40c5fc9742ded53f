#!/usr/bin/env python3
"""The skinned controls on a scale-factor-2 screen: skin_demo's question box under GDK_SCALE=2 on
a 3200 x 1800 display of the test's own; its background and buttons must show the pictures drawn
at twice the size, not the ordinary ones enlarged, each button over the background at its place.
usage: hidpi_skin_test.py DEMO SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import shutil
import subprocess
import sys
import time

from PIL import Image

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tests" / "blackbox"))
from checks import check, finish  # noqa: E402
import xsession  # noqa: E402

PICS = ROOT / "res" / "pictures"
DEMO, SCREENS = sys.argv[1], pathlib.Path(sys.argv[2])
SCREENS.mkdir(parents=True, exist_ok=True)
SCALE = 2
BOX_W, BOX_H = 253, 106
# The question box's buttons: picture, and its place in the box in logical pixels.
BUTTONS = [("314-msgbox-ok-normal.png", (45, 61)), ("312-msgbox-cancel-normal.png", (137, 61))]


def opaque_pixels(pic):
    """The fully opaque pixels of a picture, where the screen must show exactly its colour."""
    w, h = pic.size
    return [(x, y) for y in range(h) for x in range(w) if pic.getpixel((x, y))[3] == 255]


def matching(img, at, pic, points):
    """How many of `points` of `pic`, drawn with its top-left corner at screen point `at`, show
    on the screen within a small tolerance."""
    return sum(1 for x, y in points
               if xsession.close(img.getpixel((at[0] + x, at[1] + y)), pic.getpixel((x, y))[:3], 6))


def clear_pixels(pic):
    """The fully transparent pixels of a picture, where the box's own background must show."""
    w, h = pic.size
    return [(x, y) for y in range(h) for x in range(w) if pic.getpixel((x, y))[3] == 0]


def background_behind(img, at, points, box_background):
    """How many of `points` (of a button at screen point `at`) show the box's background there;
    `box_background(x, y)` is what the box draws at screen point (x, y)."""
    return sum(1 for x, y in points
               if xsession.close(img.getpixel((at[0] + x, at[1] + y)), box_background(at[0] + x, at[1] + y), 6))


def background_pictures():
    """Picture 304 at 2x, and the ordinary one enlarged."""
    double = Image.open(PICS / "2x" / "304-msgbox-background.png").convert("RGB")
    single = Image.open(PICS / "304-msgbox-background.png").convert("RGB")
    return double, single.resize(double.size, Image.BILINEAR)


def background_at_twice_the_size(img, box_x, box_y):
    """The box's background (picture 304 drawn at (-2, -2)) along its bottom, below the buttons."""
    double, enlarged = background_pictures()
    offset = 2 * SCALE
    points = [(x, y) for y in range(98 * SCALE, 103 * SCALE) for x in range(10 * SCALE, 243 * SCALE)]

    def matching(picture):
        return sum(1 for x, y in points
                   if xsession.close(img.getpixel((box_x + x, box_y + y)), picture.getpixel((x + offset, y + offset)), 3))

    sharp, soft = matching(double), matching(enlarged)
    check(sharp >= 0.97 * len(points), "the box's background is picture 304's 2x drawing", (sharp, len(points)))
    check(soft <= 0.85 * len(points), "... not the ordinary one enlarged", (soft, len(points)))


def buttons_at_twice_the_size(img, box_x, box_y):
    double_background, _ = background_pictures()
    offset = 2 * SCALE

    def box_background(x, y):
        return double_background.getpixel((x - box_x + offset, y - box_y + offset))

    for name, (bx, by) in BUTTONS:
        double = Image.open(PICS / "2x" / name).convert("RGBA")
        single = Image.open(PICS / name).convert("RGBA")
        check(double.size == (single.width * SCALE, single.height * SCALE), f"{name}: 2x drawing is twice the size",
              (double.size, single.size))
        enlarged = single.resize(double.size, Image.BILINEAR)
        at = (box_x + bx * SCALE, box_y + by * SCALE)
        points = opaque_pixels(double)
        sharp = matching(img, at, double, points)
        soft = matching(img, at, enlarged, points)
        check(len(points) > 150 and sharp >= 0.97 * len(points),
              f"{name}: the screen shows the 2x drawing at its place", (sharp, len(points)))
        # The two must differ enough on the screen for the check above to mean anything.
        check(soft <= 0.85 * len(points), f"{name}: ... and not the ordinary picture enlarged", (soft, len(points)))
        # Around the plate the button shows what the box drew beneath it, at the same place.
        clear = clear_pixels(double)
        behind = background_behind(img, at, clear, box_background)
        check(len(clear) > 50 and behind >= 0.95 * len(clear), f"{name}: the box's background shows around it",
              (behind, len(clear)))


def main():
    if shutil.which("xdotool") is None or shutil.which("Xvfb") is None:
        print("xdotool or Xvfb missing: skipped")
        sys.exit(77)
    started = []
    try:
        xsession.private_display(started, size="3200x1800x24", window_manager=False)
        env = dict(os.environ, GDK_SCALE=str(SCALE), GDK_DPI_SCALE="1")
        out = open(SCREENS / "hidpi-question.txt", "w")
        demo = subprocess.Popen([DEMO, "question", "--owner", "300", "200", "600", "400", "关闭提示", "是否退出Vorlund？"],
                                stdout=out, stderr=subprocess.DEVNULL, env=env)
        started.append(demo)
        found = xsession.Windows("skin_demo").find(BOX_W * SCALE, BOX_H * SCALE)
        check(found is not None, "question box appears at twice its size in device pixels")
        if found:
            time.sleep(0.5)  # let the first paint land
            _, x, y = found
            img = xsession.shot(SCREENS / "hidpi-question.png")
            background_at_twice_the_size(img, x, y)
            buttons_at_twice_the_size(img, x, y)
    finally:
        for proc in reversed(started):
            proc.kill()
            proc.wait()
    finish()


if __name__ == "__main__":
    main()
