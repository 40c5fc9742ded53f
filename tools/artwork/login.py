"""The login window's picture (319), the login popup's panel bitmap (318) and its two buttons."""
import math
import random

from PIL import Image, ImageChops, ImageDraw

import buttons as b
import mark
import paint as p

W, H = 1114, 723
# The popup window covers this part of the login picture: x 353..1058, y 194..664.
POPUP_X, POPUP_Y, POPUP_W, POPUP_H = 353, 194, 705, 470
PANEL = (22, 112, W - 22, H - 22)
NOTCH = 26  # radius of the concave cuts in the panel's corners
CREST = (188, 118, 100)  # centre x, centre y, radius: the medallion rising above the panel
LS = 2  # supersampling of the login picture (it is large; its shapes are large too)


def ls():
    """Mask pixels per picture pixel: the supersampling at the device scale p.DPR."""
    return LS * p.DPR


# ---- shape ---------------------------------------------------------------------------------

def shape(inset, scale=None):
    """The picture's opaque outline shrunk by `inset` pixels: the panel with notched corners and
    the crest's disc, as an L mask at `scale` (ls() when not given)."""
    scale = scale or ls()
    m = Image.new("L", (W * scale, H * scale), 0)
    d = ImageDraw.Draw(m)
    x0, y0, x1, y1 = PANEL
    d.rectangle(((x0 + inset) * scale, (y0 + inset) * scale, (x1 - inset) * scale - 1,
                 (y1 - inset) * scale - 1), fill=255)
    r = NOTCH + inset
    for cx, cy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        d.ellipse(((cx - r) * scale, (cy - r) * scale, (cx + r) * scale, (cy + r) * scale), fill=0)
    cx, cy, cr = CREST
    cr -= inset
    d.ellipse(((cx - cr) * scale, (cy - cr) * scale, (cx + cr) * scale, (cy + cr) * scale), fill=255)
    return m


def ring(outer, inner, scale=None):
    return ImageChops.subtract(shape(outer, scale), shape(inner, scale))


# ---- scenery -------------------------------------------------------------------------------

def ridge(rng, base, amplitude, waves):
    """A mountain skyline: y for every x, from a few seeded sine waves."""
    parts = [(amplitude * rng.uniform(0.4, 1.0) / (k + 1), rng.uniform(0.004, 0.011) * (k + 1.7),
              rng.uniform(0, 2 * math.pi)) for k in range(waves)]
    return [base - sum(a * (0.5 + 0.5 * math.sin(x * f + ph)) for a, f, ph in parts)
            for x in range(W + 1)]


def silhouette(heights, scale=None):
    scale = scale or ls()
    m, d = p.new_mask(W * scale, H * scale)
    pts = [(x * scale, y * scale) for x, y in enumerate(heights)]
    d.polygon(pts + [(W * scale, H * scale), (0, H * scale)], fill=255)
    return m


def castle(scale=None):
    """A keep with towers and spires on the left hills, and the lit windows in it."""
    scale = scale or ls()
    m, d = p.new_mask(W * scale, H * scale)
    lights = []

    def box(x0, y0, x1, y1):
        d.rectangle((x0 * scale, y0 * scale, x1 * scale, y1 * scale), fill=255)

    def spire(x0, x1, y, height):
        d.polygon([(x0 * scale, y * scale), (x1 * scale, y * scale),
                   ((x0 + x1) / 2 * scale, (y - height) * scale)], fill=255)

    box(96, 560, 268, 640)  # curtain wall
    for x in range(96, 268, 12):
        box(x, 553, x + 6, 560)
    for x0, x1, top, roof in ((86, 112, 505, 44), (150, 190, 450, 70), (214, 236, 520, 36),
                              (252, 276, 532, 30)):
        box(x0, top, x1, 640)
        spire(x0 - 4, x1 + 4, top, roof)
        lights.append(((x0 + x1) / 2, top + 22))
    box(120, 530, 150, 640)  # hall between the towers
    spire(116, 154, 530, 26)
    lights += [(135, 560), (170, 500), (170, 530), (244, 590), (110, 590)]
    return m, lights


def scenery():
    s = ls()
    w, h = W * s, H * s
    rng = random.Random(319)
    img = p.vgradient(w, h, [(0.0, (6, 9, 22)), (0.18, (10, 14, 32)), (0.5, (26, 32, 64)),
                             (0.7, (74, 48, 58)), (0.8, (160, 86, 48)), (0.86, (96, 50, 34)),
                             (1.0, (22, 14, 16))])
    # Stars in the upper sky.
    stars, d = p.new_mask(w, h)
    for _ in range(220):
        x, y = rng.uniform(0, W), rng.uniform(112, 430)
        r = rng.choice((0.5, 0.6, 0.7, 0.8, 1.1))
        v = rng.randint(90, 255)
        d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=v)
    p.fill(img, (255, 242, 214), stars)
    # A warm bloom on the horizon behind the castle.
    bloom, d = p.new_mask(w, h)
    d.ellipse((-200 * s, 470 * s, 640 * s, 720 * s), fill=255)
    img.alpha_composite(p.glow(bloom, 60 * s, p.EMBER, 110))
    # Far and near ranges, then the castle, then a low mist.
    far = silhouette(ridge(rng, 540, 130, 4))
    p.fill(img, p.vgradient(w, h, [(0.0, (46, 46, 80)), (0.75, (40, 36, 62)), (1.0, (18, 16, 30))]), far)
    near = silhouette(ridge(rng, 640, 80, 3))
    p.fill(img, p.vgradient(w, h, [(0.0, (20, 20, 38)), (1.0, (8, 8, 16))]), near)
    keep, lights = castle()
    p.fill(img, (9, 10, 20), keep)
    lit, d = p.new_mask(w, h)
    for x, y in lights:
        d.rectangle(((x - 1.5) * s, (y - 3) * s, (x + 1.5) * s, (y + 3) * s), fill=255)
    img.alpha_composite(p.glow(lit, 4 * s, p.EMBER, 200))
    p.fill(img, p.EMBER_LIGHT, lit)
    mist = p.vgradient(w, h, [(0.0, (0, 0, 0, 0)), (0.84, (0, 0, 0, 0)), (0.9, (150, 120, 130, 46)),
                              (1.0, (0, 0, 0, 0))])
    img.alpha_composite(mist)
    return img


# ---- the login picture ---------------------------------------------------------------------

def crest(img):
    """The medallion: a dark disc with gold rings and ticks, the mark in its middle."""
    s = ls()
    w, h = img.size
    cx, cy, r = CREST
    disc, d = p.new_mask(w, h)
    d.ellipse(((cx - r + 3) * s, (cy - r + 3) * s, (cx + r - 3) * s, (cy + r - 3) * s), fill=255)
    p.fill(img, p.vgradient(w, h, [(0.0, (30, 40, 72)), (0.1, (16, 22, 42)), (0.33, (8, 11, 22)),
                                   (1.0, (8, 11, 22))]), disc)
    halo, d = p.new_mask(w, h)
    d.ellipse(((cx - 60) * s, (cy - 60) * s, (cx + 60) * s, (cy + 60) * s), fill=255)
    img.alpha_composite(p.glow(halo, 24 * s, p.EMBER, 90))
    gold = p.gold_paint(w, h, p.GOLD_PALE, p.GOLD, p.GOLD_DARK)
    rings = p.Pen(W, H, LS)
    rings.ellipse((cx - 86, cy - 86, cx + 86, cy + 86), outline_width=2)
    rings.ellipse((cx - 80, cy - 80, cx + 80, cy + 80), outline_width=1)
    for i in range(36):
        a = i * math.pi / 18
        r0, r1 = (88, 95) if i % 3 == 0 else (89, 92)
        rings.line([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                    (cx + r1 * math.cos(a), cy + r1 * math.sin(a))], 1.4 if i % 3 == 0 else 1)
    p.fill(img, gold, rings.mask)


def login_picture():
    """The picture at the device scale p.DPR: every shape drawn at that size, none enlarged."""
    s = ls()
    dpr = p.DPR
    w, h = W * s, H * s
    outline = shape(0)
    img = p.canvas(w, h)
    # Drop shadow and a faint warm rim light around the whole shape: the soft edge of the window.
    shadow = Image.new("L", (w, h), 0)
    shadow.paste(outline, (0, 6 * s))
    img.alpha_composite(p.glow(shadow, 10 * s, (0, 0, 0), 170))
    img.alpha_composite(p.glow(outline, 4 * s, p.EMBER, 50))

    inside = scenery()
    inside = p.stone(w, h, 3190, inside, depth=22)
    p.fill(img, inside, outline)

    # A shade behind the popup so it floats, and a darker left column behind the titles.
    pop, d = p.new_mask(w, h)
    d.rectangle((POPUP_X * s, (POPUP_Y + 4) * s, (POPUP_X + POPUP_W) * s, (POPUP_Y + POPUP_H + 4) * s),
                fill=255)
    img.alpha_composite(Image.composite(p.glow(pop, 9 * s, (0, 0, 0), 190), p.canvas(w, h), outline))
    column = p.hgradient(w, h, [(0.0, (4, 6, 14, 110)), (0.26, (4, 6, 14, 40)), (0.34, (4, 6, 14, 0)),
                                (1.0, (4, 6, 14, 0))])
    p.fill(img, column, shape(3))

    crest(img)

    # Frame: a gold rim on the outline, a dark line inside it, a thin gold line further in.
    gold = p.gold_paint(w, h, p.GOLD_PALE, p.GOLD, p.GOLD_DARK)
    p.fill(img, gold, ring(0, 3))
    p.fill(img, (10, 8, 6, 220), ring(3, 5))
    p.fill(img, p.rgba(p.GOLD, 150), ring(10, 11))
    studs = p.Pen(W, H, LS)
    x0, y0, x1, y1 = PANEL
    for cx, cy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        k = NOTCH / math.sqrt(2)  # on the middle of the corner's arc
        p.diamond(studs, cx + (k if cx == x0 else -k), cy + (k if cy == y0 else -k), 6)
    for cx in (x0 + 300, x1 - 300, (x0 + x1) / 2):
        p.diamond(studs, cx, y1 - 1.5, 5)
    p.fill(img, gold, studs.mask)

    img = p.down(img, W * dpr, H * dpr)
    img.alpha_composite(mark.mark(128), ((CREST[0] - 64) * dpr, (CREST[1] - 66) * dpr))

    # Text and rule in device pixels; their places below in picture pixels are the same at 1x.
    title = p.text_mask("VORLUND", 44 * dpr, bold=True, tracking=6 * dpr)
    at = (CREST[0] * dpr - title.width // 2, 236 * dpr)
    p.draw_text(img, title, at, p.gold_paint(*title.size, p.GOLD_PALE, p.GOLD_LIGHT, p.GOLD_DARK),
                shadow=(0, 0, 0, 230), shadow_offset=(0, 2 * dpr), halo=(p.EMBER, 8 * dpr, 120))
    sub = p.text_mask("欢迎回来，冒险者", 18 * dpr)
    sy = at[1] + title.height + 18 * dpr
    p.draw_text(img, sub, (CREST[0] * dpr - sub.width // 2, sy), (236, 214, 166), shadow=(0, 0, 0, 220),
                shadow_offset=(0, dpr))
    rule_y = sy + sub.height + 14 * dpr
    p.fading_line(img, rule_y, (CREST[0] - 110) * dpr, (CREST[0] + 110) * dpr, p.GOLD, 220, thickness=dpr)
    gem = p.Pen(W, H, p.SS)
    p.diamond(gem, CREST[0], rule_y / dpr + 0.5, 4)
    p.fill(img, p.GOLD_LIGHT, gem.result())
    return img


# ---- the login popup -----------------------------------------------------------------------

BMP_W, BMP_H = 739, 471  # the bitmap; the popup window shows its top-left 705 x 470
HEADER = 84  # the web page covers the panel below this row once it has loaded
POP_NOTCH = 18


def popup_shape(inset, scale):
    m = Image.new("L", (BMP_W * scale, BMP_H * scale), 0)
    d = ImageDraw.Draw(m)
    d.rectangle((inset * scale, inset * scale, (POPUP_W - inset) * scale - 1,
                 (POPUP_H - inset) * scale - 1), fill=255)
    r = POP_NOTCH + inset
    for cx in (0, POPUP_W):
        d.ellipse(((cx - r) * scale, -r * scale, (cx + r) * scale, r * scale), fill=0)
    return m


def popup_bitmap():
    """318: the panel on pure green (0, 255, 0), which the popup's colour key makes transparent.
    Its edge is hard, so no pixel blends towards the key colour. At the device scale p.DPR."""
    d = p.DPR
    s = p.SS // 2 * d
    w, h = BMP_W * s, BMP_H * s
    img = p.vgradient(w, h, [(0.0, (36, 46, 80)), (HEADER / BMP_H, (14, 19, 36)),
                             (HEADER / BMP_H + 0.001, (13, 18, 33)), (1.0, (13, 18, 33))])
    header = p.stone(w, HEADER * s, 318, img.crop((0, 0, w, HEADER * s)), depth=34)
    img.paste(header, (0, 0))
    gold = p.gold_paint(w, h, p.GOLD_PALE, p.GOLD, p.GOLD_DARK)
    p.fill(img, gold, ImageChops.subtract(popup_shape(0, s), popup_shape(2, s)))
    p.fill(img, (6, 8, 16), ImageChops.subtract(popup_shape(2, s), popup_shape(3, s)))
    img = p.down(img, BMP_W * d, BMP_H * d)

    img.alpha_composite(mark.mark(46), (26 * d, 19 * d))
    title = p.text_mask("账号登录", 22 * d)
    p.draw_text(img, title, (84 * d, 22 * d), p.gold_paint(*title.size, p.GOLD_PALE, p.GOLD_LIGHT, p.GOLD),
                shadow=(0, 0, 0, 220), shadow_offset=(0, d), halo=(p.EMBER, 5 * d, 90))
    tag = p.text_mask("ACCOUNT  LOGIN", 10 * d, bold=True, tracking=2 * d)
    p.draw_text(img, tag, (85 * d, 22 * d + title.height + 8 * d), (150, 124, 72), shadow=(0, 0, 0, 200),
                shadow_offset=(0, d))
    p.fading_line(img, (HEADER - 2) * d, 12 * d, (POPUP_W - 12) * d, p.GOLD, 230, thickness=d)
    p.fading_line(img, (HEADER - 1) * d, 12 * d, (POPUP_W - 12) * d, (0, 0, 0), 200, thickness=d)
    # Shown only while the login page loads (the page is kept hidden until then).
    wait = p.text_mask("正在载入登录页面……", 14 * d)
    p.draw_text(img, wait, p.place_centred(wait, (0, HEADER * d, POPUP_W * d, POPUP_H * d)), (96, 88, 74))

    # Hard edge: everything outside the panel is the key colour exactly; at 2x on the same
    # pixels as at 1x, since the window's shape comes from the 1x bitmap.
    keep = popup_shape(0, 1).point(lambda v: 255 if v >= 128 else 0).resize((BMP_W * d, BMP_H * d), Image.NEAREST)
    out = Image.new("RGB", (BMP_W * d, BMP_H * d), p.KEY_GREEN)
    out.paste(img.convert("RGB"), (0, 0), keep)
    return out


def pictures():
    return [(319, "319-login.png", login_picture())] + button_pictures()


def button_pictures():
    """The popup's minimise and close buttons, at the device scale p.DPR."""
    out = []
    for role, first, size, glyph, danger in (("minimise", 320, (30, 27), "minimise", False),
                                             ("close", 323, (30, 28), "close", True)):
        w, h = size
        for k, state in enumerate(b.STATES):
            img = b.glyph_button(w, h, (2, 2, w - 2, h - 2), glyph, state, danger)
            out.append((first + k, f"{first + k}-popup-{role}-{state}.png", img))
    return out
