"""Finding a picture of the launcher on a screenshot: where its opaque pixels show as they are."""
from PIL import Image

TOLERANCE = 6


def samples(picture, box=None, count=24):
    """Opaque pixels of the picture (inside `box` of it when given), spread over it; the first one
    is of the rarest colour among them, so that few places of the screen pass the first test."""
    picture = picture.convert("RGBA")
    left, top, right, bottom = box or (0, 0, picture.width, picture.height)
    step = max(1, int(((right - left) * (bottom - top) / (count * 4)) ** 0.5))
    spots = [(x, y, picture.getpixel((x, y))[:3]) for y in range(top, bottom, step) for x in range(left, right, step)
             if picture.getpixel((x, y))[3] == 255]
    spots = spots[:: max(1, len(spots) // count)][:count]
    if not spots:
        return []
    colours = [s[2] for s in spots]
    rarest = min(spots, key=lambda s: sum(1 for c in colours if max(abs(a - b) for a, b in zip(c, s[2])) <= 12))
    return [rarest] + [s for s in spots if s is not rarest]


def find(shot, spots, area=None, rightmost=False):
    """The top-left corner at which every spot (x, y, colour) of a picture shows on the screenshot,
    within `area` (left, top, right, bottom) of the screen, the topmost place, and of those the
    leftmost (or rightmost) one; None when it shows nowhere."""
    if not spots:
        return None
    pixels = shot.load()
    width, height = shot.size
    left, top, right, bottom = area or (0, 0, width, height)
    x0, y0, c0 = spots[0]
    xs = max(left, -min(s[0] for s in spots)), min(right, width - max(s[0] for s in spots))
    ys = max(top, -min(s[1] for s in spots)), min(bottom, height - max(s[1] for s in spots))
    for oy in range(ys[0], ys[1]):
        for ox in (range(xs[1] - 1, xs[0] - 1, -1) if rightmost else range(xs[0], xs[1])):
            p = pixels[ox + x0, oy + y0]
            if abs(p[0] - c0[0]) > TOLERANCE or abs(p[1] - c0[1]) > TOLERANCE or abs(p[2] - c0[2]) > TOLERANCE:
                continue
            if all(max(abs(a - b) for a, b in zip(pixels[ox + x, oy + y], c)) <= TOLERANCE for x, y, c in spots[1:]):
                return best_near(pixels, spots, ox, oy, width, height)
    return None


def best_near(pixels, spots, ox, oy, width, height):
    """Of the places within two pixels of a match, the one the picture matches best: plain areas
    of a picture also match one pixel beside its true place."""
    def error(at):
        x0, y0 = at
        if not all(0 <= x0 + x < width and 0 <= y0 + y < height for x, y, _ in spots):
            return float("inf")
        return sum(abs(a - b) for x, y, c in spots for a, b in zip(pixels[x0 + x, y0 + y], c))
    return min(((ox + dx, oy + dy) for dy in range(-2, 3) for dx in range(-2, 3)), key=error)


def open_picture(folder, number):
    return Image.open(next(folder.glob(f"{number}-*"))).convert("RGBA")
