"""The product mark (a gold-rimmed night-blue shield bearing a V and a spark) and the two icons."""
from PIL import Image

import paint as p


def _bezier(a, b, c, steps=16):
    return [((1 - t) ** 2 * a[0] + 2 * (1 - t) * t * b[0] + t * t * c[0],
             (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * b[1] + t * t * c[1])
            for t in (i / steps for i in range(1, steps + 1))]


def shield_outline(x, y, w, h, peak=0.06):
    """Shield polygon inside the box: a top rising by `peak` to the middle, straight flanks,
    curves to a point below."""
    def at(u, v):
        return (x + u * w, y + v * h)
    pts = [at(0.0, peak), at(0.5, 0.0), at(1.0, peak), at(1.0, 0.5)]
    pts += _bezier(at(1.0, 0.5), at(1.0, 0.8), at(0.5, 1.0))
    pts += _bezier(at(0.5, 1.0), at(0.0, 0.8), at(0.0, 0.5))
    return pts


def _shrink(pts, cx, cy, k):
    return [(cx + (px - cx) * k, cy + (py - cy) * k) for px, py in pts]


def mark(size, detail=None):
    """The mark on a transparent square of `size` pixels (p.DPR device pixels each); the spark is
    left out below 32 pixels, where it would only blur."""
    if detail is None:
        detail = size >= 32
    s = p.SS * p.DPR
    big = size * s
    img = p.canvas(big, big)
    inset = 0.06 * size if size >= 24 else 0.5
    sw, sh = size - 2 * inset - size * 0.08, size - 2 * inset
    sx = (size - sw) / 2
    # Small sizes get a flat top: a slanted one only smears across the first row.
    outline = shield_outline(sx, inset, sw, sh, 0.06 if size >= 24 else 0.0)
    cx, cy = size / 2, inset + sh * 0.48

    outer = p.Pen(size, size)
    outer.polygon(outline)
    rim = max(1.0, size / 14)
    inner = p.Pen(size, size)
    inner.polygon(_shrink(outline, cx, cy, 1 - 2.2 * rim / size))

    # Gold rim, then the night-blue field inside it.
    p.fill(img, p.gold_paint(big, big, p.GOLD_PALE, p.GOLD, p.GOLD_DARK), outer.mask)
    field = p.vgradient(big, big, [(0.0, p.STONE_LIGHT), (0.6, p.STONE), (1.0, p.NIGHT)])
    p.fill(img, field, inner.mask)

    # The V: two arms meeting low on the shield, with a spark above its opening.
    v = p.Pen(size, size)
    top, bottom = inset + sh * 0.30, inset + sh * 0.80
    arm = max(1.2, size * 0.105)
    half = sw * 0.34
    v.polygon([(cx - half, top), (cx - half + arm * 1.25, top), (cx, bottom - arm * 2.0),
               (cx + half - arm * 1.25, top), (cx + half, top), (cx, bottom)])
    if detail:
        r = size * 0.085
        sy = inset + sh * 0.17
        v.polygon([(cx, sy - r), (cx + r * 0.32, sy - r * 0.32), (cx + r, sy),
                   (cx + r * 0.32, sy + r * 0.32), (cx, sy + r), (cx - r * 0.32, sy + r * 0.32),
                   (cx - r, sy), (cx - r * 0.32, sy - r * 0.32)])
    if size >= 48:
        img.alpha_composite(p.glow(v.mask, size * 0.05 * s, p.EMBER, 150))
    p.fill(img, p.gold_paint(big, big, p.GOLD_PALE, p.GOLD_LIGHT, p.GOLD), v.mask)
    return p.down(img, size * p.DPR, size * p.DPR)


def uninstall_mark(size=16):
    """The mark, a little smaller and to the upper left, with a red cross in a disc below right."""
    s = p.SS
    img = p.canvas(size * s, size * s)
    small = size - 3
    img.alpha_composite(mark(small).resize((small * s, small * s), Image.NEAREST))
    r = size * 0.25
    cx = cy = size - r - 0.2
    ring = p.Pen(size, size)
    ring.ellipse((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
    p.fill(img, p.rgba(p.NIGHT), ring.mask)
    disc = p.Pen(size, size)
    disc.ellipse((cx - r, cy - r, cx + r, cy + r))
    p.fill(img, p.vgradient(size * s, size * s, [(0.5, p.BLOOD_LIGHT), (1.0, p.BLOOD)]), disc.mask)
    cross = p.Pen(size, size)
    k = r * 0.5
    cross.line([(cx - k, cy - k), (cx + k, cy + k)], 1.1)
    cross.line([(cx + k, cy - k), (cx - k, cy + k)], 1.1)
    p.fill(img, (255, 246, 236), cross.mask)
    return p.down(img, size, size)
