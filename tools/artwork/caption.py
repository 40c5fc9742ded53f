"""The main window's caption band (left, middle and right pieces) and its nine caption buttons."""
from PIL import Image

import buttons as b
import mark
import paint as p

BAND_H = 30

# Square window buttons: id per state (normal, hover, pressed), glyph, red under the pointer.
SQUARE = [
    ("close", (207, 208, 227), "close", True),
    ("maximise", (220, 213, 228), "maximise", False),
    ("restore", (221, 217, 229), "restore", False),
    ("minimise", (209, 210, 230), "minimise", False),
]
SQUARE_SIZE = (28, 26)

# Text buttons: id per state, picture width, label, glyph, and the clear margins left and right of
# the plate. The margins keep the visible plates evenly spaced along the band although the buttons
# themselves are not (refresh and clear cache overlap by 4 pixels, and fullscreen is one pixel
# narrower than its picture).
TEXT = [
    ("server", (211, 212, 231), 59, "换服", "swap", (1, 1)),
    ("boss", (223, 215, 233), 97, "老板键 F10", "eye", (0, 1)),
    ("fullscreen", (224, 214, 234), 86, "全屏 F11", "fullscreen", (1, 2)),
    ("refresh", (226, 219, 236), 78, "刷新", "refresh", (1, 6)),
    ("clearcache", (252, 253, 261), 78, "清除缓存", "broom", (5, 0)),
]
TEXT_H = 24
PLATE_TOP, PLATE_BOTTOM = 1, 23  # the same rows for both kinds, so all plates line up


def band_column():
    """The 30 rows every band piece shares: a lit top edge, stone falling to night, a gold rule;
    p.DPR device rows each."""
    d = p.DPR
    body = p.ramp(26 * d, [(0.0, (34, 45, 80)), (0.5, (20, 27, 50)), (1.0, (11, 15, 29))])
    rows = [(60, 76, 118, 255)] * d + body + [(7, 10, 20, 255)] * d + [(186, 146, 66, 255)] * d + \
        [(26, 20, 12, 255)] * d
    assert len(rows) == BAND_H * d
    return rows


def band_background(w):
    d = p.DPR
    col = Image.new("RGBA", (1, BAND_H * d))
    col.putdata(band_column())
    return col.resize((w * d, BAND_H * d), Image.NEAREST)


def band_left():
    """203, at the device scale p.DPR."""
    w, d = 203, p.DPR
    img = band_background(w)
    # Stone grain and a warm glow behind the mark, both fading out well before the right edge,
    # where the piece must meet the one-pixel middle piece seamlessly.
    grain = p.stone(w * d, 27 * d, 203, img.crop((0, 0, w * d, 27 * d)), depth=30)
    fade = p.hgradient(w * d, 27 * d, [(0.0, (0, 0, 0, 255)), (0.7, (0, 0, 0, 120)), (0.88, (0, 0, 0, 0))])
    grain.putalpha(fade.getchannel("A"))
    img.alpha_composite(grain)
    warm = p.Pen(w, BAND_H, 1)
    warm.ellipse((-20, -14, 60, 44))
    img.alpha_composite(p.glow(warm.result(), 12 * d, p.EMBER, 45).crop((0, 0, w * d, 27 * d)))
    img.alpha_composite(mark.mark(22), (6 * d, 3 * d))
    name = p.text_mask("VORLUND", 15 * d, bold=True, tracking=2 * d)
    at = (34 * d, (27 * d - name.height) // 2)
    p.draw_text(img, name, at, p.gold_paint(*name.size, p.GOLD_PALE, p.GOLD_LIGHT, p.GOLD),
                shadow=(0, 0, 0, 200), shadow_offset=(0, d), halo=(p.EMBER, 3 * d, 70))
    x = at[0] + name.width + 8 * d
    rule = Image.new("RGBA", (d, 14 * d), p.rgba(p.GOLD_DARK, 200))
    img.alpha_composite(rule, (x, 7 * d))
    sub = p.text_mask("登录器", 12 * d)
    p.draw_text(img, sub, (x + 7 * d, (27 * d - sub.height) // 2), (210, 180, 116), shadow=(0, 0, 0, 200),
                shadow_offset=(0, d))
    return img


def band_middle():
    return band_background(1)


def band_right():
    """The right end, under the window buttons: a recessed tray with a gold edge; at p.DPR."""
    w, d = 92, p.DPR
    img = band_background(w)
    tray = p.Pen(w, BAND_H)
    tray.rounded((3, 2, w + 6, 28), 5)
    edge = p.Pen(w, BAND_H)
    edge.rounded((3, 2, w + 6, 28), 5, outline_width=1)
    s = p.SS * d
    big = p.canvas(w * s, BAND_H * s)
    p.fill(big, p.vgradient(w * s, BAND_H * s, [(0.0, (6, 9, 18)), (1.0, (14, 19, 36))]), tray.mask)
    p.fill(big, (150, 114, 50, 200), edge.mask)
    img.alpha_composite(p.down(big, w * d, BAND_H * d))
    # The gold rule runs on beneath the tray.
    img.paste(band_background(w).crop((0, 28 * d, w * d, BAND_H * d)), (0, 28 * d))
    return img


def pictures():
    return band_pictures() + button_pictures()


def band_pictures():
    """The band's three pieces, at the device scale p.DPR."""
    return [(203, "203-band-left.png", band_left()),
            (172, "172-band-middle.png", band_middle()),
            (206, "206-band-right.png", band_right())]


def button_pictures():
    """The caption buttons, at the device scale p.DPR."""
    out = []
    w, h = SQUARE_SIZE
    for role, ids, glyph, danger in SQUARE:
        for pid, state in zip(ids, b.STATES):
            img = b.glyph_button(w, h, (1, PLATE_TOP, w - 1, PLATE_BOTTOM), glyph, state, danger)
            out.append((pid, f"{pid}-caption-{role}-{state}.png", img))
    for role, ids, width, label, glyph, (ml, mr) in TEXT:
        for pid, state in zip(ids, b.STATES):
            img = b.label_button(width, TEXT_H, (ml, PLATE_TOP, width - mr, PLATE_BOTTOM), label,
                                 state, glyph=glyph)
            out.append((pid, f"{pid}-caption-{role}-{state}.png", img))
    return out
