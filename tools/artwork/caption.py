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
    """The 30 rows every band piece shares: a lit top edge, stone falling to night, a gold rule."""
    body = p.ramp(26, [(0.0, (34, 45, 80)), (0.5, (20, 27, 50)), (1.0, (11, 15, 29))])
    rows = [(60, 76, 118, 255)] + body + [(7, 10, 20, 255), (186, 146, 66, 255), (26, 20, 12, 255)]
    assert len(rows) == BAND_H
    return rows


def band_background(w):
    col = Image.new("RGBA", (1, BAND_H))
    col.putdata(band_column())
    return col.resize((w, BAND_H), Image.NEAREST)


def band_left():
    w = 203
    img = band_background(w)
    # Stone grain and a warm glow behind the mark, both fading out well before the right edge,
    # where the piece must meet the one-pixel middle piece seamlessly.
    grain = p.stone(w, 27, 203, img.crop((0, 0, w, 27)), depth=30)
    fade = p.hgradient(w, 27, [(0.0, (0, 0, 0, 255)), (0.7, (0, 0, 0, 120)), (0.88, (0, 0, 0, 0))])
    grain.putalpha(fade.getchannel("A"))
    img.alpha_composite(grain)
    warm = p.Pen(w, BAND_H, 1)
    warm.ellipse((-20, -14, 60, 44))
    img.alpha_composite(p.glow(warm.result(), 12, p.EMBER, 45).crop((0, 0, w, 27)))
    img.alpha_composite(mark.mark(22), (6, 3))
    name = p.text_mask("VORLUND", 15, bold=True, tracking=2)
    at = (34, (27 - name.height) // 2)
    p.draw_text(img, name, at, p.gold_paint(*name.size, p.GOLD_PALE, p.GOLD_LIGHT, p.GOLD),
                shadow=(0, 0, 0, 200), halo=(p.EMBER, 3, 70))
    x = at[0] + name.width + 8
    rule = Image.new("RGBA", (1, 14), p.rgba(p.GOLD_DARK, 200))
    img.alpha_composite(rule, (x, 7))
    sub = p.text_mask("登录器", 12)
    p.draw_text(img, sub, (x + 7, (27 - sub.height) // 2), (210, 180, 116), shadow=(0, 0, 0, 200))
    return img


def band_middle():
    return band_background(1)


def band_right():
    """The right end, under the window buttons: a recessed tray with a gold edge."""
    w = 92
    img = band_background(w)
    tray = p.Pen(w, BAND_H)
    tray.rounded((3, 2, w + 6, 28), 5)
    edge = p.Pen(w, BAND_H)
    edge.rounded((3, 2, w + 6, 28), 5, outline_width=1)
    s = p.SS
    big = p.canvas(w * s, BAND_H * s)
    p.fill(big, p.vgradient(w * s, BAND_H * s, [(0.0, (6, 9, 18)), (1.0, (14, 19, 36))]), tray.mask)
    p.fill(big, (150, 114, 50, 200), edge.mask)
    img.alpha_composite(p.down(big, w, BAND_H))
    # The gold rule runs on beneath the tray.
    img.paste(band_background(w).crop((0, 28, w, BAND_H)), (0, 28))
    return img


def pictures():
    return [(203, "203-band-left.png", band_left()),
            (172, "172-band-middle.png", band_middle()),
            (206, "206-band-right.png", band_right())] + button_pictures()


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
