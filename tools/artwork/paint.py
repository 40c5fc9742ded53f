"""Palette and drawing helpers shared by every picture: supersampled canvases, gradients, stone
texture, gold text and glyph strokes. Everything is seeded, so the same inputs give the same pixels."""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

# Shapes are drawn this many times larger and then box-filtered down, which gives smooth edges.
SS = 4
# Device pixels per picture pixel: 2 draws the pictures that support it for scale-factor-2
# screens, with every coordinate still given in picture pixels.
DPR = 1

NIGHT = (7, 10, 20)
STONE = (22, 30, 54)
STONE_LIGHT = (40, 52, 86)
GOLD_DARK = (118, 86, 36)
GOLD = (201, 162, 74)
GOLD_LIGHT = (240, 212, 136)
GOLD_PALE = (255, 238, 196)
EMBER = (222, 118, 44)
EMBER_LIGHT = (255, 180, 92)
BLOOD = (146, 28, 26)
BLOOD_LIGHT = (206, 56, 44)
KEY_GREEN = (0, 255, 0)

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
LATIN_BOLD_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"

_fonts = {}


def font(path, px):
    key = (path, px)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, px)
    return _fonts[key]


def rgba(colour, alpha=255):
    return tuple(colour[:3]) + (alpha,)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def canvas(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), colour)


def down(img, w, h):
    """Box-filters a supersampled RGBA picture to its final size (alpha is premultiplied on the way)."""
    return img.resize((w, h), Image.BOX)


def ramp(n, stops):
    """n colours along piecewise-linear stops [(position 0..1, colour), ...]."""
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if t <= p1 or (p1, c1) == stops[-1]:
                u = 0.0 if p1 == p0 else min(max((t - p0) / (p1 - p0), 0.0), 1.0)
                out.append(mix(rgba(c0) if len(c0) == 3 else c0, rgba(c1) if len(c1) == 3 else c1, u))
                break
    return out


def vgradient(w, h, stops):
    column = Image.new("RGBA", (1, h))
    column.putdata(ramp(h, stops))
    return column.resize((w, h), Image.NEAREST)


def hgradient(w, h, stops):
    row = Image.new("RGBA", (w, 1))
    row.putdata(ramp(w, stops))
    return row.resize((w, h), Image.NEAREST)


def fill(dst, paint, mask):
    """Composites `paint` (an RGBA colour or picture the size of `mask`) over `dst` through `mask`."""
    if not isinstance(paint, Image.Image):
        paint = Image.new("RGBA", mask.size, rgba(paint) if len(paint) == 3 else paint)
    layer = paint.copy()
    layer.putalpha(ImageChops.multiply(paint.getchannel("A"), mask))
    dst.alpha_composite(layer)


def new_mask(w, h):
    m = Image.new("L", (w, h), 0)
    return m, ImageDraw.Draw(m)


def scaled_alpha(mask, alpha):
    return mask.point(lambda v: v * alpha // 255)


def noise(w, h, seed, cells):
    """Smooth value noise, 0..255: a `cells`-wide random grid enlarged with bicubic filtering."""
    rng = random.Random(seed)
    cw = max(2, cells)
    ch = max(2, round(cells * h / w))
    small = Image.frombytes("L", (cw, ch), rng.randbytes(cw * ch))
    return small.resize((w, h), Image.BICUBIC)


def stone(w, h, seed, base, depth=26):
    """Dark stone: `base` (an RGBA picture) darkened by three octaves of noise, `depth` at most."""
    n = noise(w, h, seed, 6)
    n = Image.blend(n, noise(w, h, seed + 1, 24), 0.45)
    # The finest grain follows the picture's size, not its device pixels: the same stone at any DPR.
    n = Image.blend(n, noise(w, h, seed + 2, max(8, w // (3 * DPR))), 0.25)
    shade = n.point(lambda v: 255 - depth + v * depth // 255)
    rgb = ImageChops.multiply(base.convert("RGB"), Image.merge("RGB", (shade, shade, shade)))
    out = rgb.convert("RGBA")
    out.putalpha(base.getchannel("A"))
    return out


def gold_paint(w, h, light=GOLD_LIGHT, mid=GOLD, dark=GOLD_DARK):
    return vgradient(w, h, [(0.0, light), (0.55, mid), (1.0, dark)])


def glow(mask, radius, colour, alpha):
    """A soft halo around a mask, as an RGBA layer the mask's size."""
    blurred = mask.filter(ImageFilter.GaussianBlur(radius))
    layer = Image.new("RGBA", mask.size, rgba(colour))
    layer.putalpha(scaled_alpha(blurred, alpha))
    return layer


# ---- text ---------------------------------------------------------------------------------

def _is_cjk(ch):
    # Chinese text and the punctuation that sets with it (ellipsis, dashes, quotes).
    return ord(ch) > 0x2e7f or ch in "…—‘’“”·"


def _runs(text):
    runs = []
    for ch in text:
        cjk = _is_cjk(ch)
        if runs and runs[-1][0] == cjk:
            runs[-1][1] += ch
        else:
            runs.append([cjk, ch])
    return runs


def text_mask(text, px, bold=False, tracking=0):
    """Renders text (Chinese in WenQuanYi Micro Hei, Latin in Liberation Sans) at its final size
    into an L mask cropped to its ink."""
    latin = LATIN_BOLD_FONT if bold else LATIN_FONT
    parts = [(font(CJK_FONT if cjk else latin, px), run) for cjk, run in _runs(text)]
    ascent = max(f.getmetrics()[0] for f, _ in parts)
    descent = max(f.getmetrics()[1] for f, _ in parts)
    width = sum(f.getlength(r) + tracking * len(r) for f, r in parts)
    pad = 4
    m = Image.new("L", (math.ceil(width) + 2 * pad, ascent + descent + 2 * pad), 0)
    d = ImageDraw.Draw(m)
    x = pad
    for f, run in parts:
        for ch in run:
            d.text((x, pad + ascent), ch, font=f, fill=255, anchor="ls")
            x += f.getlength(ch) + tracking
    return m.crop(m.getbbox())


def place_centred(mask, box):
    """Top-left corner that centres a cropped mask in box (x0, y0, x1, y1), on whole pixels."""
    x0, y0, x1, y1 = box
    return (x0 + (x1 - x0 - mask.width) // 2, y0 + (y1 - y0 - mask.height) // 2)


def draw_text(dst, mask, at, paint, shadow=None, shadow_offset=(0, 1), halo=None):
    """Draws a text mask at `at`: optional halo (colour, radius, alpha), a hard shadow colour,
    then the text filled with a colour or a picture the size of the mask."""
    w, h = dst.size
    full = Image.new("L", (w, h), 0)
    full.paste(mask, at)
    if halo:
        dst.alpha_composite(glow(full, halo[1], halo[0], halo[2]))
    if shadow:
        sh = Image.new("L", (w, h), 0)
        sh.paste(mask, (at[0] + shadow_offset[0], at[1] + shadow_offset[1]))
        fill(dst, shadow, sh)
    if isinstance(paint, Image.Image):
        big = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        big.paste(paint, at)
        fill(dst, big, full)
    else:
        fill(dst, paint, full)


# ---- strokes and shapes (coordinates in final pixels, drawn into a supersampled mask) --------

class Pen:
    """Draws into an L mask that is `scale` times larger than the picture it belongs to (in device
    pixels, so DPR times more again)."""

    def __init__(self, w, h, scale=SS):
        self.scale = scale * DPR
        self.size = (w * DPR, h * DPR)
        self.mask, self.d = new_mask(w * self.scale, h * self.scale)

    def _p(self, pts):
        s = self.scale
        return [(x * s, y * s) for x, y in pts]

    def line(self, pts, width, value=255):
        s = self.scale
        pts = self._p(pts)
        self.d.line(pts, fill=value, width=max(1, round(width * s)), joint="curve")
        r = width * s / 2
        for x, y in (pts[0], pts[-1]):
            self.d.ellipse((x - r, y - r, x + r, y + r), fill=value)

    def polygon(self, pts, value=255):
        self.d.polygon(self._p(pts), fill=value)

    def ellipse(self, box, value=255, outline_width=0):
        s = self.scale
        x0, y0, x1, y1 = box
        if outline_width:
            self.d.ellipse((x0 * s, y0 * s, x1 * s, y1 * s), outline=value,
                           width=max(1, round(outline_width * s)))
        else:
            self.d.ellipse((x0 * s, y0 * s, x1 * s, y1 * s), fill=value)

    def rounded(self, box, radius, value=255, outline_width=0):
        s = self.scale
        x0, y0, x1, y1 = box
        kw = dict(outline=value, width=max(1, round(outline_width * s))) if outline_width else dict(fill=value)
        self.d.rounded_rectangle((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius * s, **kw)

    def arc(self, box, start, end, width, value=255):
        s = self.scale
        x0, y0, x1, y1 = box
        self.d.arc((x0 * s, y0 * s, x1 * s, y1 * s), start, end, fill=value,
                   width=max(1, round(width * s)))

    def result(self):
        """The mask at the picture's size in device pixels."""
        return self.mask.resize(self.size, Image.BOX)


def diamond(pen, cx, cy, r):
    pen.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)])


def fading_line(dst, y, x0, x1, colour, alpha=255, thickness=1):
    """A horizontal rule that fades out towards both ends."""
    w = x1 - x0
    line = hgradient(w, thickness, [(0.0, rgba(colour, 0)), (0.3, rgba(colour, alpha)),
                                    (0.7, rgba(colour, alpha)), (1.0, rgba(colour, 0))])
    dst.alpha_composite(line, (x0, y))
