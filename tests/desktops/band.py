"""The main window's caption band on a screenshot: which of its square buttons show."""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "wayland"))
from find_picture import find, open_picture, samples  # noqa: E402

PICS = ROOT / "res" / "pictures"


def band_buttons(shot, window):
    """Which of the square caption buttons show at their places from the window's right edge: the
    close button is found by its picture, a button beside it by the frame all of them share (the
    pictures themselves are partly translucent over the band)."""
    x, y, width, _ = window
    right, top = x + width, y + 3

    def frame(left):
        return [shot.getpixel((left + i, top + j)) for i in range(28) for j in range(26)
                if i < 2 or j < 2 or i >= 26 or j >= 24]
    close = frame(right - 28)
    shown = {"close": find(shot, samples(open_picture(PICS, 207)), (right - 31, top - 3, right - 24, top + 4))
             is not None}
    for name, from_right in (("minimise", 86), ("maximise or restore", 57)):
        ring = frame(right - from_right)
        shown[name] = sum(max(abs(a - b) for a, b in zip(p, q)) for p, q in zip(ring, close)) / len(ring) < 8
    return shown
