"""The question box (background, OK, Cancel, close glyph) and the overlay panel (tile, spinner)."""
import math

from PIL import Image

import buttons as b
import paint as p

# The question box window is 253 x 106 and draws its background at (-2, -2): the window shows
# the picture's columns 2..254 and rows 2..107. Positions below are in window pixels.
BOX_W, BOX_H = 253, 106
BG_W, BG_H = 256, 110
BG_SHIFT = 2
TITLE_BAND = 30  # the title text sits at y 7..32, the message at y 33..63


def box_background():
    """304, at the device scale p.DPR."""
    d = p.DPR
    img = p.vgradient(BG_W * d, BG_H * d, [(0.0, (30, 40, 70)), (0.3, (18, 24, 44)), (1.0, (10, 14, 27))])
    img = p.stone(BG_W * d, BG_H * d, 304, img, depth=28)
    o = BG_SHIFT
    # Title band: a warmer, darker strip closed by a gold rule that fades at its ends.
    band = p.vgradient(BOX_W * d, TITLE_BAND * d, [(0.0, (46, 40, 44, 150)), (1.0, (12, 12, 22, 120))])
    img.alpha_composite(band, (o * d, o * d))
    p.fading_line(img, (o + TITLE_BAND) * d, (o + 6) * d, (o + BOX_W - 6) * d, p.GOLD, 230, thickness=d)
    p.fading_line(img, (o + TITLE_BAND + 1) * d, (o + 6) * d, (o + BOX_W - 6) * d, (0, 0, 0), 160, thickness=d)
    # Frame: a dark outer edge on the window border, a gold line inside it, studs in the corners.
    s = p.SS * d
    big = p.canvas(BG_W * s, BG_H * s)
    edge = p.Pen(BG_W, BG_H)
    edge.rounded((o, o, o + BOX_W, o + BOX_H), 1, outline_width=1)
    p.fill(big, (96, 72, 32, 255), edge.mask)
    trim = p.Pen(BG_W, BG_H)
    trim.rounded((o + 3, o + 3, o + BOX_W - 3, o + BOX_H - 3), 3, outline_width=1)
    p.fill(big, p.rgba(p.GOLD, 170), trim.mask)
    studs = p.Pen(BG_W, BG_H)
    for x in (o + 3.5, o + BOX_W - 3.5):
        for y in (o + 3.5, o + BOX_H - 3.5):
            p.diamond(studs, x, y, 3)
    p.fill(big, p.gold_paint(BG_W * s, BG_H * s, p.GOLD_PALE, p.GOLD, p.GOLD_DARK), studs.mask)
    img.alpha_composite(p.down(big, BG_W * d, BG_H * d))
    return img


def box_button(label, primary, active):
    """OK (primary: bronze) or Cancel (stone) at 82 x 34, normal or active (hover and pressed)."""
    w, h = 82, 34
    state = "hover" if active else "normal"
    over = {}
    if primary:
        over = dict(top=(214, 150, 62, 250), bottom=(120, 64, 20, 250), rim=(255, 222, 150, 255),
                    ink=(255, 250, 236), shine=90) if active else \
            dict(top=(170, 116, 46, 245), bottom=(92, 50, 18, 245), rim=(226, 186, 104, 255),
                 ink=(255, 240, 210), shine=70)
    return b.label_button(w, h, (1, 1, w - 1, h - 1), label, state, px=14, radius=5, style_over=over)


def close_glyph():
    """316: a 9 x 8 cross, the same in every state; at the device scale p.DPR."""
    w, h = 9, 8
    pen = p.Pen(w, h)
    pen.line([(1.2, 1.0), (7.8, 7.0)], 1.5)
    pen.line([(7.8, 1.0), (1.2, 7.0)], 1.5)
    img = p.canvas(w * p.DPR, h * p.DPR)
    p.fill(img, p.GOLD_LIGHT, pen.result())
    return img


# ---- overlay panel -------------------------------------------------------------------------

TILE = (9, 13, 26, 232)  # the panel's colour, laid over white and shown at 229/255
SPIN = 23
DOTS = 8


def spinner_frame(k):
    """Frame k (0..3) of the spinner: eight gold dots fading along a tail behind a bright head that
    moves a quarter turn per frame, so four frames make one full turn; at the device scale p.DPR."""
    s = p.SS * p.DPR
    img = p.canvas(SPIN * s, SPIN * s)
    c = SPIN / 2
    head = 2 * k
    for i in range(DOTS):
        age = (head - i) % DOTS  # 0 for the head, growing along the tail
        a = -math.pi / 2 + i * 2 * math.pi / DOTS
        x, y = c + 8.2 * math.cos(a), c + 8.2 * math.sin(a)
        r = 2.4 - 0.16 * age
        dot = p.Pen(SPIN, SPIN)
        dot.ellipse((x - r, y - r, x + r, y + r))
        colour = p.mix(p.GOLD_PALE, p.GOLD_DARK, age / (DOTS - 1))
        p.fill(img, p.rgba(colour, 255 - 22 * age), dot.mask)
    return p.down(img, SPIN * p.DPR, SPIN * p.DPR)


def scalable_pictures():
    """The question box and the spinner, at the device scale p.DPR."""
    out = [(304, "304-msgbox-background.png", box_background()),
           (314, "314-msgbox-ok-normal.png", box_button("确定", True, False)),
           (313, "313-msgbox-ok-active.png", box_button("确定", True, True)),
           (312, "312-msgbox-cancel-normal.png", box_button("取消", False, False)),
           (311, "311-msgbox-cancel-active.png", box_button("取消", False, True)),
           (316, "316-msgbox-close.png", close_glyph())]
    for k in range(4):
        out.append((276 + k, f"{276 + k}-overlay-spinner-{k + 1}.png", spinner_frame(k)))
    return out


def pictures():
    # The overlay's one-pixel tile is a flat colour: no size draws it sharper.
    return scalable_pictures() + [(275, "275-overlay-tile.png", Image.new("RGBA", (1, 1), TILE))]
