#!/usr/bin/env python3
"""Black-box test of the skinned controls: runs skin_demo under the X display, sends input with
xdotool, checks screenshots at known pixels and the codes the demo prints.
usage: skin_blackbox.py linux|windows DEMO SCREENS_DIR
Screenshots are left in SCREENS_DIR. Prints one line per check, ends with 'N passed, M failed'."""
import ctypes
import os
import pathlib
import subprocess
import sys
import time

from PIL import Image

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
from checks import check, finish, wait_until, skip_without_display  # noqa: E402
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests" / "blackbox"))
import xsession  # noqa: E402
from xsession import close, place, xdo  # noqa: E402
PICS = ROOT / "res" / "pictures"
EDITION, DEMO, SCREENS = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
SCREENS.mkdir(parents=True, exist_ok=True)
skip_without_display()
BOX_W, BOX_H = 253, 106



def picture(name):
    return Image.open(PICS / name).convert("RGBA")


for old in SCREENS.glob("demo-*.txt"):
    old.unlink()


class Demo:
    runs = 0

    def __init__(self, *args):
        Demo.runs += 1
        self.out = SCREENS / f"demo-{Demo.runs}-{args[0]}.txt"
        command = [str(DEMO), *map(str, args)]
        if EDITION == "windows":
            command = [str(ROOT / "cmake" / "wine-run"), *command]
        self.file = open(self.out, "w")
        self.proc = subprocess.Popen(command, stdout=self.file, stderr=subprocess.DEVNULL)

    def lines(self):
        return [l.strip() for l in self.out.read_text(errors="replace").splitlines() if l.strip()]

    def wait_line(self, line, timeout=15):
        return wait_until(lambda: line in self.lines(), timeout)

    def finish(self, timeout=15):
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.file.close()
        return self.lines()


windows_of_size = xsession.Windows("skin_demo").of_size


def find_window(w, h, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = windows_of_size(w, h)
        if found:
            time.sleep(0.4)  # let the first paint land
            return found[0]
        time.sleep(0.1)
    print("  windows on screen:", [(wid, xdo("getwindowgeometry", "--shell", wid).split())
                                   for wid in xdo("search", "--onlyvisible", "--classname", "skin_demo").split()])
    return None


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_name():
    """The name of the pointer's current cursor, from the X server (XFixes)."""
    x11, xfixes = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    image = xfixes.XFixesGetCursorImage(display)
    name = image.contents.name.decode() if image and image.contents.name else ""
    x11.XFree(image)
    x11.XCloseDisplay(display)
    return name


HAND_CURSORS = ("pointer", "hand", "hand1", "hand2")


def shot(name):
    return xsession.shot(SCREENS / f"{name}.png")


def blend(top, under):
    """A straight-alpha RGBA pixel over an opaque RGB pixel."""
    a = top[3] / 255
    return tuple(round(top[i] * a + under[i] * (1 - a)) for i in range(3))


def brighten(px):
    return tuple(min(255, round(c * 1.05 + 0.05 * 255)) for c in px[:3]) + (px[3],)


BACKGROUND = picture("304-msgbox-background.png")


def under_box(x, y):
    """What the question box's background shows at window point (x, y): picture 304 drawn at (-2, -2)."""
    return BACKGROUND.getpixel((x + 2, y + 2))[:3]


def opaque_points(pic, count=5):
    w, h = pic.size
    pts = [(x, y) for y in range(2, h - 2, 3) for x in range(2, w - 2, 5) if pic.getpixel((x, y))[3] >= 200]
    step = max(1, len(pts) // count)
    return pts[::step][:count]


def check_button_look(img, bx, by, wx, wy, pic, what, bright=False):
    bad = []
    for px, py in opaque_points(pic):
        top = pic.getpixel((px, py))
        if bright:
            top = brighten(top)
        want = blend(top, under_box(px + wx, py + wy))
        got = img.getpixel((bx + px, by + py))
        if not close(got, want, 5):
            bad.append(((px, py), got, want))
    check(not bad, what, bad[:3])


def count(img, box, pred):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(img.getpixel((x, y))))


def white(p):
    return min(p) >= 235


def bright(p):
    """Text on the box's dark background (anti-aliased strokes included)."""
    return min(p) >= 150


def question_look_and_mouse():
    demo = Demo("question", "--owner", 300, 200, 600, 400, "关闭提示", "是否退出Vorlund？")
    found = find_window(BOX_W, BOX_H)
    check(found is not None, "question box appears at 253 x 106")
    if not found:
        demo.finish(1)
        return
    wid, x, y = found
    check(abs(x - (300 + (600 - BOX_W) // 2)) <= 1 and abs(y - (200 + (400 - BOX_H) // 2)) <= 1,
          "question box is centred on its owner", (x, y))
    img = shot(f"{EDITION}-question")
    bg_points = [(10, 90), (240, 60), (8, 40), (250, 95), (20, 5)]
    bad = [(p, img.getpixel((x + p[0], y + p[1])), under_box(*p)) for p in bg_points
           if not close(img.getpixel((x + p[0], y + p[1])), under_box(*p), 3)]
    check(not bad, "background is picture 304 drawn at (-2, -2)", bad)
    titles = count(img, (x + 85, y + 7, x + 185, y + 32), white)
    check(titles >= 25, "title is drawn in white", titles)
    check(count(img, (x, y + 7, x + 85, y + 32), white) == 0, "title stays in its rectangle")
    messages = [(px, py) for py in range(y + 33, y + 63) for px in range(x + 28, x + 248)
                if bright(img.getpixel((px, py)))]
    brightest = max((img.getpixel(p) for p in messages), key=sum, default=(0, 0, 0))
    check(len(messages) >= 15 and close(brightest, (255, 236, 247), 6), "message is drawn in light pink",
          (len(messages), brightest))
    if messages:
        middle = (min(p[0] for p in messages) + max(p[0] for p in messages)) / 2 - x
        check(abs(middle - 138) <= 4, "a short message is centred in its rectangle", middle)
    check_button_look(img, x + 45, y + 61, 45, 61, picture("314-msgbox-ok-normal.png"), "OK button: normal look 314")
    check_button_look(img, x + 137, y + 61, 137, 61, picture("312-msgbox-cancel-normal.png"),
                      "Cancel button: normal look 312")
    glyph = picture("316-msgbox-close.png")
    check(close(img.getpixel((x + 228 + 4, y + 10 + 4)), blend(glyph.getpixel((4, 4)), under_box(232, 14)), 5),
          "close glyph 316 at (228, 10)")

    xdo("mousemove", x + 60, y + 45)
    time.sleep(0.3)
    over_background = cursor_name()
    xdo("mousemove", x + 86, y + 78)
    time.sleep(0.2)
    xdo("mousemove", x + 87, y + 78)
    time.sleep(0.8)
    over_button = cursor_name()
    check(over_button in HAND_CURSORS and over_background not in HAND_CURSORS,
          "the hand cursor shows over a button, not over the background", (over_background, over_button))
    img = shot(f"{EDITION}-question-hover")
    check_button_look(img, x + 45, y + 61, 45, 61, picture("313-msgbox-ok-active.png"),
                      "OK button: hover look is 313 brightened (x1.05 +0.05)", bright=True)
    xdo("mousedown", 1)
    time.sleep(0.5)
    img = shot(f"{EDITION}-question-pressed")
    check_button_look(img, x + 45, y + 61, 45, 61, picture("313-msgbox-ok-active.png"), "OK button: pressed look 313")
    # Let go away from the button: no click.
    xdo("mousemove", x + 10, y + 95)
    time.sleep(0.3)
    xdo("mouseup", 1)
    time.sleep(0.5)
    check(not demo.lines(), "releasing the button elsewhere is no click", demo.lines())

    # Dragging by the background moves the box; pressing on a button does not.
    xdo("mousemove", x + 40, y + 20)
    xdo("mousedown", 1)
    for step in range(1, 11):
        xdo("mousemove", x + 40 + step * 10, y + 20 + step * 5)
        time.sleep(0.05)
    xdo("mouseup", 1)
    time.sleep(0.6)
    nx, ny = place(wid)
    check((nx - x, ny - y) == (100, 50), "dragging the background moves the box by the pointer's way", (nx - x, ny - y))
    x, y = nx, ny
    xdo("mousemove", x + 178, y + 78)
    xdo("mousedown", 1)
    for step in range(1, 11):
        xdo("mousemove", x + 178 + step * 8, y + 78 + step * 6)
        time.sleep(0.05)
    xdo("mouseup", 1)
    time.sleep(0.6)
    check(place(wid) == (x, y), "pressing on a button does not drag the box", place(wid))
    xdo("windowfocus", "--sync", wid)
    time.sleep(0.2)
    xdo("key", "Return")
    check(demo.finish() == ["result 1"], "Enter gives 1", demo.lines())


def question_ends(action, expected, what):
    demo = Demo("question")
    found = find_window(BOX_W, BOX_H)
    if not found:
        check(False, what, "no window")
        demo.finish(1)
        return None
    wid, x, y = found
    img = shot(f"{EDITION}-question-{action}") if action == "escape" else None
    if action in ("Escape", "escape"):
        xdo("windowfocus", "--sync", wid)
        time.sleep(0.2)
        xdo("key", "Escape")
    else:
        bx, by = action
        xdo("mousemove", x + bx, y + by)
        time.sleep(0.3)
        xdo("click", 1)
    lines = demo.finish()
    check(lines == [f"result {expected}"], what, lines)
    return img, x, y


def question_results():
    got = question_ends("escape", 2, "Escape gives 2")
    if got:
        img, x, y = got
        check(count(img, (x + 85, y + 7, x + 185, y + 32), white) >= 25,
              "without texts the default title is drawn")
        check(count(img, (x + 28, y + 33, x + 248, y + 63), bright) == 0, "without texts the message line is empty")
    question_ends((238, 20), 2, "the close glyph gives 2")
    question_ends((86, 78), 1, "clicking OK gives 1")
    question_ends((178, 78), 2, "clicking Cancel gives 2")


def long_message():
    text = "这是一条很长的提示信息，用来检查超出矩形的文字会被省略号截断而不会越过矩形的下边界继续往下画出来" * 2
    demo = Demo("question", "长消息", text)
    found = find_window(BOX_W, BOX_H)
    if not found:
        check(False, "long message box appears")
        demo.finish(1)
        return
    wid, x, y = found
    img = shot(f"{EDITION}-question-long")
    inside = count(img, (x + 28, y + 33, x + 248, y + 63), bright)
    below = count(img, (x + 28, y + 63, x + 45, y + 75), bright) + count(img, (x + 127, y + 63, x + 137, y + 75), bright)
    check(inside >= 100 and below == 0, "a long message is cut inside its 220 x 30 rectangle", (inside, below))
    # A line cut through by the rectangle's bottom edge would light its last rows above the buttons.
    cut = count(img, (x + 28, y + 59, x + 248, y + 61), bright)
    check(cut == 0, "a long message shows whole lines only", cut)
    xdo("windowfocus", "--sync", wid)
    xdo("key", "Escape")
    demo.finish()


def keyboard_filter():
    demo = Demo("steady")
    found = find_window(BOX_W, BOX_H)
    if not found:
        check(False, "keyboard-filtered box appears")
        demo.finish(1)
        return
    wid, x, y = found
    xdo("windowfocus", "--sync", wid)
    time.sleep(0.2)
    xdo("key", "Return")
    xdo("key", "Escape")
    time.sleep(0.6)
    check(demo.lines() == ["filtered Enter", "filtered Escape"] and windows_of_size(BOX_W, BOX_H),
          "a window's pre-translation keeps Enter and Escape from closing it", demo.lines())
    xdo("mousemove", x + 86, y + 78)
    time.sleep(0.3)
    xdo("click", 1)
    check(demo.finish()[-1:] == ["result 1"], "the filtered box still ends by its buttons", demo.lines())


def ended_in_start_up():
    demo = Demo("early")
    lines = demo.finish(20)
    check(lines == ["result 7"] and demo.proc.returncode == 0,
          "a dialog ended in its own start-up ends its modal run at once", lines)


def panel():
    demo = Demo("panel", 9)
    found = find_window(BOX_W, BOX_H)
    if not found:
        check(False, "button panel appears")
        demo.finish(1)
        return
    wid, x, y = found
    xdo("mousemove", x + 86, y + 78)
    time.sleep(0.3)
    xdo("click", "--repeat", 2, "--delay", 60, 1)
    time.sleep(0.8)
    check(demo.lines().count("clicked 1") == 2, "two quick clicks are two clicks", demo.lines())
    xdo("mousemove", x + 180, y + 78)
    time.sleep(0.3)
    xdo("mousemove", x + 80, y + 75)
    time.sleep(0.2)
    xdo("mousemove", x + 81, y + 76)
    rest = time.monotonic()
    shown = demo.wait_line("tooltip shown", 6)
    waited = time.monotonic() - rest
    check(shown and waited >= 1.5, "resting on a button with tooltip text shows the tooltip after about 2 s",
          (demo.lines(), round(waited, 2)))
    shot(f"{EDITION}-panel-tooltip")
    xdo("mousemove", x + 180, y + 78)
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(0.5)
    check("clicked 2" in demo.lines(), "Cancel reports its click", demo.lines())
    # The panel ends by its own timer: its buttons and tooltip go with it.
    check(demo.wait_line("panel closed", 15), "the panel closes on its timer", demo.lines())
    demo.finish()
    check(demo.proc.returncode == 0, "the panel's program ends cleanly", demo.proc.returncode)


def overlay():
    ox, oy, ow, oh = 200, 150, 640, 400
    before = shot(f"{EDITION}-overlay-before")
    demo = Demo("overlay", ox, oy, ow, oh)
    check(demo.wait_line("frame 2", 20), "overlay ticks", demo.lines())
    # On a loaded machine the panel may tick before the window manager maps it: wait for it.
    spot = find_window(ow, oh, 10)
    found = [spot] if spot else []
    img = shot(f"{EDITION}-overlay")
    check(bool(found) and found[0][1:] == (ox, oy), "overlay covers the given rectangle", found)
    tile = picture("275-overlay-tile.png").getpixel((0, 0))
    panel_colour = blend(tile, (255, 255, 255))
    bad = []
    for px, py in [(5, 5), (ow - 6, oh - 6), (40, oh // 2), (ow - 40, 30)]:
        under = before.getpixel((ox + px, oy + py))
        want = tuple(round(panel_colour[i] * 229 / 255 + under[i] * (1 - 229 / 255)) for i in range(3))
        got = img.getpixel((ox + px, oy + py))
        if not close(got, want, 4):
            bad.append(((px, py), got, want))
    check(not bad, "tinted with tile 275 over white at alpha 229", bad)
    tx, ty = (ow - 200) // 2, (oh - 31) // 2
    cream = count(img, (ox + tx, oy + ty, ox + tx + 200, oy + ty + 31), lambda p: p[0] >= 180 and p[1] >= 170
                  and p[2] >= 130 and p[0] > p[2] + 20)
    check(cream >= 30, "string 116 is drawn in cream below the spinner", cream)
    fx, fy = (ow - 23) // 2, (oh - 23) // 2 - 40
    spinner = count(img, (ox + fx, oy + fy, ox + fx + 23, oy + fy + 23), lambda p: max(p) >= 120)
    check(spinner >= 10, "a spinner frame is drawn 40 pixels above the centre", spinner)
    check(demo.wait_line("hidden", 10), "overlay hides")
    time.sleep(0.2)
    check(not windows_of_size(ow, oh), "hidden overlay is not on screen")
    lines = demo.finish(20)
    frames = [int(l.split()[1]) for l in lines if l.startswith("frame ")]
    check(frames == [1, 2, 3, 4, 1, 2, 3, 4, 1], "spinner goes 1 2 3 4 1 2, on across hide and show: 3 4 1", frames)
    check(lines[0] == "hidden after create", "overlay is made hidden", lines[:1])
    check("after other timer 2" in lines, "another timer's tick changes nothing", lines)
    check("posted 42" in lines, "a posted message reaches the window's message map", lines)
    check(demo.proc.returncode == 0, "overlay run ends cleanly", demo.proc.returncode)


if EDITION == "windows":
    # A warm Wine server, so that the first window does not wait for Wine to start.
    subprocess.run([str(ROOT / "cmake" / "wine-run"), "cmd", "/c", "exit"], capture_output=True, timeout=120)
xdo("mousemove", 5, 5)  # the pointer starts away from every control
# SKIN_CASES=long_message,panel runs only the cases named.
only = [name for name in os.environ.get("SKIN_CASES", "").split(",") if name]
for case in (question_look_and_mouse, question_results, long_message, keyboard_filter, ended_in_start_up, panel,
             overlay):
    if only and case.__name__ not in only:
        continue
    try:
        case()
    except Exception as e:  # one broken case must not hide the others
        check(False, case.__name__, repr(e))
print(f"screenshots in {SCREENS}")
finish()
