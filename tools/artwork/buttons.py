"""Image-button looks: a stone plate with gold trim in three states, with a glyph and/or a label."""
import math

from PIL import Image, ImageChops

import paint as p

STATES = ("normal", "hover", "pressed")

# Plate fill (top, bottom), rim colour, ink colour and how far the content sinks when pressed.
STYLE = {
    "normal": dict(top=(34, 45, 78, 215), bottom=(12, 17, 32, 230), rim=(150, 114, 50, 230),
                   ink=(226, 192, 114), shine=46, sink=0),
    "hover": dict(top=(62, 78, 124, 240), bottom=(24, 32, 58, 245), rim=(246, 214, 140, 255),
                  ink=p.GOLD_PALE, shine=70, sink=0),
    "pressed": dict(top=(8, 11, 22, 245), bottom=(26, 34, 60, 245), rim=(196, 156, 70, 255),
                    ink=(214, 176, 96), shine=0, sink=1),
}
# The close buttons turn red under the pointer.
DANGER = {
    "hover": dict(top=(214, 64, 50, 245), bottom=(120, 20, 18, 250), rim=(255, 190, 160, 255),
                  ink=(255, 246, 236), shine=70, sink=0),
    "pressed": dict(top=(96, 14, 12, 250), bottom=(150, 30, 26, 250), rim=(230, 130, 110, 255),
                    ink=(250, 220, 210), shine=0, sink=1),
}


def style(state, danger=False):
    return DANGER[state] if danger and state in DANGER else STYLE[state]


def plate(w, h, box, radius, st, glow_colour=None):
    """An RGBA picture w x h holding one plate in `box` (x0, y0, x1, y1, exclusive ends), in
    device pixels at p.DPR."""
    s = p.SS * p.DPR
    img = p.canvas(w * s, h * s)
    x0, y0, x1, y1 = box
    outer = p.Pen(w, h)
    outer.rounded(box, radius)
    inner = p.Pen(w, h)
    inner.rounded((x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius - 1)
    if glow_colour:
        img.alpha_composite(p.glow(outer.mask, 1.2 * s, glow_colour, 120))
    p.fill(img, st["rim"], outer.mask)
    # Clear the inside of the rim before laying the fill, so translucent fills stay translucent.
    img.putalpha(ImageChops.subtract(img.getchannel("A"), inner.mask))
    fill = p.vgradient(w * s, h * s, [(y0 / h, st["top"]), (y1 / h, st["bottom"])])
    p.fill(img, fill, inner.mask)
    if st["shine"]:
        shine = p.Pen(w, h)
        shine.line([(x0 + radius, y0 + 1.5), (x1 - radius, y0 + 1.5)], 0.8)
        p.fill(img, (255, 240, 210, st["shine"]), shine.mask)
    else:
        shade = p.Pen(w, h)
        shade.line([(x0 + radius - 1, y0 + 1.8), (x1 - radius + 1, y0 + 1.8)], 1.4)
        p.fill(img, (0, 0, 0, 120), shade.mask)
    return p.down(img, w * p.DPR, h * p.DPR)


def ink(img, mask, st, shadow=True):
    """Paints a glyph mask (picture-sized) in the state's ink over img, with a hard dark shadow."""
    if shadow:
        sh = Image.new("L", mask.size, 0)
        sh.paste(mask, (0, p.DPR))
        p.fill(img, (0, 0, 0, 170), sh)
    p.fill(img, st["ink"], mask)


# ---- glyphs: each draws into a Pen around a centre point, in picture pixels ----------------

LW = 1.5  # stroke width of glyph lines


def g_minimise(pen, cx, cy):
    pen.line([(cx - 5, cy + 3.5), (cx + 5, cy + 3.5)], LW + 0.3)


def g_maximise(pen, cx, cy):
    pen.rounded((cx - 5.5, cy - 4.5, cx + 5.5, cy + 5.5), 1, outline_width=LW)
    pen.line([(cx - 5, cy - 3.6), (cx + 5, cy - 3.6)], 1.6)


def g_restore(pen, cx, cy):
    pen.rounded((cx - 2.5, cy - 5.5, cx + 5.5, cy + 2.5), 1, outline_width=LW)
    # Cut the back window where the front one lies over it.
    pen.rounded((cx - 6.5, cy - 3.5, cx + 2.5, cy + 6.5), 1, value=0)
    pen.rounded((cx - 5.5, cy - 2.5, cx + 2.5, cy + 5.5), 1, outline_width=LW)


def g_close(pen, cx, cy, r=4.2):
    pen.line([(cx - r, cy - r), (cx + r, cy + r)], LW + 0.2)
    pen.line([(cx + r, cy - r), (cx - r, cy + r)], LW + 0.2)


def g_swap(pen, cx, cy):
    pen.line([(cx - 5, cy - 2.5), (cx + 4.5, cy - 2.5)], 1.3)
    pen.polygon([(cx + 5.5, cy - 2.5), (cx + 2, cy - 5.5), (cx + 2, cy + 0.5)])
    pen.line([(cx + 5, cy + 3), (cx - 4.5, cy + 3)], 1.3)
    pen.polygon([(cx - 5.5, cy + 3), (cx - 2, cy), (cx - 2, cy + 6)])


def g_eye_closed(pen, cx, cy):
    """A closed eye: the lower lid with four lashes."""
    rx, top, bottom = 6.5, cy - 8.5, cy + 1.5
    pen.arc((cx - rx, top, cx + rx, bottom), 12, 168, 1.5)
    ry, my = (bottom - top) / 2, (top + bottom) / 2
    for deg in (38, 70, 110, 142):
        a = math.radians(deg)
        x, y = cx + rx * math.cos(a), my + ry * math.sin(a)
        pen.line([(x, y), (x + 1.6 * math.cos(a), y + 2.4 * math.sin(a))], 1.1)


def g_fullscreen(pen, cx, cy):
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y = cx + sx * 5.5, cy + sy * 4.5
            pen.line([(x, y - sy * 3), (x, y), (x - sx * 3.5, y)], 1.4)


def g_refresh(pen, cx, cy):
    pen.arc((cx - 5, cy - 5, cx + 5, cy + 5), 330, 250, 1.5)
    pen.polygon([(cx + 1.2, cy - 8), (cx + 5.2, cy - 4.6), (cx + 0.6, cy - 2.0)])


def g_broom(pen, cx, cy):
    pen.line([(cx + 5, cy - 6), (cx + 0.5, cy - 0.5)], 1.4)
    pen.polygon([(cx - 1.8, cy - 2.6), (cx + 2.6, cy + 1.8), (cx - 0.5, cy + 6.2), (cx - 6.2, cy + 0.5)])
    pen.line([(cx - 3.4, cy + 0.4), (cx - 0.4, cy + 3.4)], 0.9, value=0)
    pen.polygon([(cx + 4.5, cy + 2.2), (cx + 5.2, cy + 3.6), (cx + 6.6, cy + 4.3), (cx + 5.2, cy + 5.0),
                 (cx + 4.5, cy + 6.4), (cx + 3.8, cy + 5.0), (cx + 2.4, cy + 4.3), (cx + 3.8, cy + 3.6)])


GLYPHS = {
    "minimise": g_minimise, "maximise": g_maximise, "restore": g_restore, "close": g_close,
    "swap": g_swap, "eye": g_eye_closed, "fullscreen": g_fullscreen, "refresh": g_refresh,
    "broom": g_broom,
}


def glyph_button(w, h, box, glyph, state, danger=False, radius=4):
    """A plate with one glyph centred on it."""
    st = style(state, danger)
    img = plate(w, h, box, radius, st, p.EMBER if state == "hover" and not danger else None)
    x0, y0, x1, y1 = box
    pen = p.Pen(w, h)
    GLYPHS[glyph](pen, (x0 + x1) / 2, (y0 + y1) / 2 + st["sink"])
    ink(img, pen.result(), st)
    return img


def label_button(w, h, box, label, state, px=12, glyph=None, radius=4, danger=False, style_over=None):
    """A plate with an optional glyph and a label, centred together."""
    st = dict(style(state, danger), **(style_over or {}))
    img = plate(w, h, box, radius, st, p.EMBER if state == "hover" else None)
    x0, y0, x1, y1 = box
    text = p.text_mask(label, px * p.DPR)
    gap, gw = (4, 13) if glyph else (0, 0)
    left = x0 + (x1 - x0 - (gw + gap + text.width / p.DPR)) // 2
    cy = (y0 + y1) / 2 + st["sink"]
    if glyph:
        pen = p.Pen(w, h)
        GLYPHS[glyph](pen, left + gw / 2, cy)
        ink(img, pen.result(), st)
    full = Image.new("L", (w * p.DPR, h * p.DPR), 0)
    full.paste(text, (round((left + gw + gap) * p.DPR), round(cy * p.DPR - text.height / 2)))
    ink(img, full, st)
    return img
