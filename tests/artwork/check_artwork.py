#!/usr/bin/env python3
"""Checks the checked-in artwork: every picture's file, format, size and transparency, the login
popup bitmap, both icons' structure and res/pictures.txt. Standard library only.
Prints one line per check and ends with 'N passed, M failed'; exits 1 if any failed."""
import pathlib
import struct
import sys
import zlib

RES = pathlib.Path(__file__).resolve().parents[2] / "res"
PICS = RES / "pictures"

SQUARE = (28, 26)
# (id, file under res/pictures, width, height): the sizes the windows lay them out with.
PICTURES = [
    # main window: caption band pieces
    (203, "203-band-left.png", 203, 30),
    (172, "172-band-middle.png", 1, 30),
    (206, "206-band-right.png", 92, 30),
    # main window: square caption buttons (normal, hover, pressed)
    (207, "207-caption-close-normal.png", *SQUARE),
    (208, "208-caption-close-hover.png", *SQUARE),
    (227, "227-caption-close-pressed.png", *SQUARE),
    (220, "220-caption-maximise-normal.png", *SQUARE),
    (213, "213-caption-maximise-hover.png", *SQUARE),
    (228, "228-caption-maximise-pressed.png", *SQUARE),
    (221, "221-caption-restore-normal.png", *SQUARE),
    (217, "217-caption-restore-hover.png", *SQUARE),
    (229, "229-caption-restore-pressed.png", *SQUARE),
    (209, "209-caption-minimise-normal.png", *SQUARE),
    (210, "210-caption-minimise-hover.png", *SQUARE),
    (230, "230-caption-minimise-pressed.png", *SQUARE),
    # main window: text caption buttons, 24 high
    (211, "211-caption-server-normal.png", 59, 24),
    (212, "212-caption-server-hover.png", 59, 24),
    (231, "231-caption-server-pressed.png", 59, 24),
    (223, "223-caption-boss-normal.png", 97, 24),
    (215, "215-caption-boss-hover.png", 97, 24),
    (233, "233-caption-boss-pressed.png", 97, 24),
    (224, "224-caption-fullscreen-normal.png", 86, 24),
    (214, "214-caption-fullscreen-hover.png", 86, 24),
    (234, "234-caption-fullscreen-pressed.png", 86, 24),
    (226, "226-caption-refresh-normal.png", 78, 24),
    (219, "219-caption-refresh-hover.png", 78, 24),
    (236, "236-caption-refresh-pressed.png", 78, 24),
    (252, "252-caption-clearcache-normal.png", 78, 24),
    (253, "253-caption-clearcache-hover.png", 78, 24),
    (261, "261-caption-clearcache-pressed.png", 78, 24),
    # question box
    (304, "304-msgbox-background.png", 256, 110),
    (314, "314-msgbox-ok-normal.png", 82, 34),
    (313, "313-msgbox-ok-active.png", 82, 34),
    (312, "312-msgbox-cancel-normal.png", 82, 34),
    (311, "311-msgbox-cancel-active.png", 82, 34),
    (316, "316-msgbox-close.png", 9, 8),
    # overlay panel
    (275, "275-overlay-tile.png", 1, 1),
    (276, "276-overlay-spinner-1.png", 23, 23),
    (277, "277-overlay-spinner-2.png", 23, 23),
    (278, "278-overlay-spinner-3.png", 23, 23),
    (279, "279-overlay-spinner-4.png", 23, 23),
    # login window and its popup's buttons (the size of the button each is drawn in)
    (319, "319-login.png", 1114, 723),
    (320, "320-popup-minimise-normal.png", 30, 27),
    (321, "321-popup-minimise-hover.png", 30, 27),
    (322, "322-popup-minimise-pressed.png", 30, 27),
    (323, "323-popup-close-normal.png", 30, 28),
    (324, "324-popup-close-hover.png", 30, 28),
    (325, "325-popup-close-pressed.png", 30, 28),
]
# Pictures drawn onto an opaque surface (the band via texture brushes, the question box's
# background): a transparent pixel there would show as black.
OPAQUE = {203, 172, 206, 304}
ICON_SIZES = {16, 24, 32, 48, 64, 256}
POPUP_REGION = (353, 194, 1058, 664)  # part of the login picture the popup window covers
GREEN = (0, 255, 0)

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Failed(Exception):
    pass


def expect(cond, why):
    if not cond:
        raise Failed(why)


# ---- PNG -----------------------------------------------------------------------------------

def png_chunks(data):
    expect(data[:8] == PNG_SIGNATURE, "no PNG signature")
    pos, chunks = 8, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        expect(zlib.crc32(kind + body) == crc, f"bad CRC in {kind!r}")
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            break
    expect(chunks and chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND", "IHDR/IEND missing")
    return chunks


def png_header(data):
    """(width, height, bit depth, colour type)."""
    w, h, depth, colour = struct.unpack(">IIBB", png_chunks(data)[0][1][:10])
    return w, h, depth, colour


def png_rgba(data):
    """Decodes an 8-bit RGBA, non-interlaced PNG into rows of bytes."""
    chunks = png_chunks(data)
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    expect((depth, colour, interlace) == (8, 6, 0), "not 8-bit RGBA, non-interlaced")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride, bpp = w * 4, 4
    expect(len(raw) == h * (stride + 1), "wrong amount of image data")
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        else:
            expect(f == 0, f"unknown filter {f}")
        rows.append(bytes(line))
        prev = line
    return rows


def alphas(rows):
    return [row[3::4] for row in rows]


# ---- checks ----------------------------------------------------------------------------------

def check_picture(pid, name, w, h):
    data = (PICS / name).read_bytes()
    got = png_header(data)
    expect(got == (w, h, 8, 6), f"expected {w}x{h} 8-bit RGBA, found {got[0]}x{got[1]} "
                                f"depth {got[2]} colour type {got[3]}")


def check_opaque(name):
    rows = png_rgba((PICS / name).read_bytes())
    expect(all(min(a) == 255 for a in alphas(rows)), "has pixels that are not fully opaque")


def check_band_seams(folder=""):
    """The middle piece is repeated between the others: their facing columns must match its last
    and first (at 2x the middle piece is two columns wide)."""
    middle = png_rgba((PICS / folder / "172-band-middle.png").read_bytes())
    left = png_rgba((PICS / folder / "203-band-left.png").read_bytes())
    right = png_rgba((PICS / folder / "206-band-right.png").read_bytes())
    expect([r[-4:] for r in left] == [r[:4] for r in middle], "last column of the left piece differs from the middle")
    expect([r[:4] for r in right] == [r[-4:] for r in middle], "first column of the right piece differs from the middle")


def check_login_shape():
    a = alphas(png_rgba((PICS / "319-login.png").read_bytes()))
    expect(a[0][0] == 0 and a[-1][-1] == 0, "corners are not transparent")
    expect(any(0 in row for row in a), "no fully transparent pixel: the picture is not shaped")
    x0, y0, x1, y1 = POPUP_REGION
    expect(all(min(row[x0:x1]) == 255 for row in a[y0:y1]),
           "the region under the popup is not fully opaque")


def check_overlay_tile():
    (row,) = png_rgba((PICS / "275-overlay-tile.png").read_bytes())
    expect(row[3] > 0, "the tile is fully transparent, the panel would be plain white")


def check_popup_bitmap():
    data = (PICS / "318-popup.bmp").read_bytes()
    magic, size, _, _, offset = struct.unpack("<2sIHHI", data[:14])
    expect(magic == b"BM" and size == len(data), "not a BMP, or its size field is wrong")
    hsize, w, h, planes, bpp, comp = struct.unpack("<IiiHHI", data[14:34])
    expect(hsize >= 40, f"info header of {hsize} bytes")
    expect((w, abs(h), planes, bpp, comp) == (739, 471, 1, 24, 0),
           f"expected 739x471 24-bit uncompressed, found {w}x{abs(h)} {bpp}-bit compression {comp}")
    stride = (w * 3 + 3) & ~3
    expect(len(data) >= offset + stride * abs(h), "pixel data is short")

    def pixel(x, y):
        row = abs(h) - 1 - y if h > 0 else y
        b, g, r = data[offset + row * stride + 3 * x:offset + row * stride + 3 * x + 3]
        return r, g, b

    greens = sum(1 for y in range(abs(h)) for x in range(w) if pixel(x, y) == GREEN)
    expect(greens > 0, "no pure green pixel: nothing of the panel would be transparent")
    expect(pixel(352, 235) != GREEN, "the middle of the panel is transparent")
    return pixel


def check_double_popup_bitmap():
    """The panel at 2x (a PNG): twice the size, its key-green pixels exactly the 1x bitmap's
    enlarged, since the window's shape comes from the 1x bitmap."""
    single = check_popup_bitmap()
    rows = png_rgba((PICS / "2x" / "318-popup.png").read_bytes())
    expect(len(rows) == 2 * 471 and len(rows[0]) == 2 * 739 * 4, "expected 1478x942")
    wrong = [(x, y) for y in range(2 * 471) for x in range(2 * 739)
             if (tuple(rows[y][4 * x:4 * x + 3]) == GREEN) != (single(x // 2, y // 2) == GREEN)]
    expect(not wrong, f"{len(wrong)} pixels differ in being key green from the 1x bitmap, first {wrong[:3]}")


def parse_dib(blob, side):
    hsize, w, h, planes, bpp = struct.unpack("<IiiHH", blob[:16])
    expect((hsize, w, h, planes, bpp) == (40, side, 2 * side, 1, 32),
           f"{side}px image header is {hsize}/{w}x{h}/{planes}/{bpp}, expected 40/{side}x{2 * side}/1/32")
    mask_stride = ((side + 31) // 32) * 4
    expect(len(blob) == 40 + side * side * 4 + side * mask_stride,
           f"{side}px image is {len(blob)} bytes, expected {40 + side * side * 4 + side * mask_stride}")


def icon_entries(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    expect((reserved, kind) == (0, 1) and count > 0, "not an icon directory")
    entries = []
    for i in range(count):
        w, h, colours, res, planes, bpp, length, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        expect(offset + length <= len(data), f"entry {i} runs past the end of the file")
        entries.append((w or 256, h or 256, colours, res, planes, bpp, data[offset:offset + length]))
    return entries


def check_uninstall_icon():
    data = (RES / "default-data" / "uninstall.ico").read_bytes()
    expect(len(data) == 1150, f"{len(data)} bytes, expected 1150")
    expect(data[:6] == struct.pack("<HHH", 0, 1, 1), "directory is not one icon image")
    expect(data[6:22] == struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, 1128, 22),
           "directory entry is not 16x16, 32 bpp, 1128 bytes at offset 22")
    blob = data[22:]
    parse_dib(blob, 16)
    expect(struct.unpack("<I", blob[16:20])[0] == 0, "image is compressed")
    # The AND mask marks exactly the fully transparent pixels (both bottom-up).
    xor, mask = blob[40:40 + 1024], blob[40 + 1024:]
    for row in range(16):
        for x in range(16):
            transparent = xor[row * 64 + x * 4 + 3] == 0
            bit = bool(mask[row * 4 + x // 8] & (0x80 >> (x % 8)))
            expect(bit == transparent, f"AND mask disagrees with alpha at row {row}, column {x}")
    expect(any(xor[i + 3] == 255 for i in range(0, 1024, 4)), "no opaque pixel")


def check_app_icon():
    entries = icon_entries((RES / "icons" / "vorlund.ico").read_bytes())
    sizes = [w for w, *_ in entries]
    expect(sorted(sizes) == sorted(ICON_SIZES), f"sizes {sorted(sizes)}, expected {sorted(ICON_SIZES)}")
    for w, h, colours, res, planes, bpp, blob in entries:
        expect(w == h and bpp == 32 and planes == 1, f"{w}x{h} entry is not square 32 bpp")
        if blob[:8] == PNG_SIGNATURE:
            expect(png_header(blob) == (w, w, 8, 6), f"{w}px PNG image is not {w}x{w} RGBA")
        else:
            parse_dib(blob, w)


def read_listing(listing):
    """A list of pictures in res/ (lines of id, a tab, a file under res/pictures/): {id: file}."""
    listed = {}
    for n, line in enumerate((RES / listing).read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        key, sep, name = line.partition("\t")
        expect(sep and key.isdigit(), f"line {n} is not '<id><TAB><file>'")
        expect(int(key) not in listed, f"id {key} listed twice")
        expect((PICS / name).is_file(), f"line {n} names {name}, which does not exist")
        listed[int(key)] = name
    return listed


def check_listing():
    table = {pid: name for pid, name, _, _ in PICTURES}
    listed = read_listing("pictures.txt")
    expect(set(listed) == set(table), f"missing {sorted(set(table) - set(listed))}, "
                                      f"unexpected {sorted(set(listed) - set(table))}")
    wrong = [pid for pid in table if listed[pid] != table[pid]]
    expect(not wrong, f"ids listed with another file: {wrong}")


def check_double(pid, name, w, h):
    """A picture drawn at twice the size: exactly twice the size, and the same drawing: halved
    (2 x 2 pixels averaged) it is close to the ordinary picture on every row sampled."""
    double = png_rgba((PICS / name).read_bytes())
    expect(len(double) == 2 * h and len(double[0]) == 2 * w * 4, f"expected {2 * w}x{2 * h}")
    single = png_rgba((PICS / next(n for i, n, _, _ in PICTURES if i == pid)).read_bytes())
    def premultiplied(row, x, c):
        # Colours weighed by their alpha: a transparent pixel's colour counts for nothing.
        return row[4 * x + c] * (row[4 * x + 3] if c < 3 else 255) / 255

    total = count = 0
    for y in range(0, h, 3):
        top, bottom = double[2 * y], double[2 * y + 1]
        for x in range(w):
            for c in range(4):
                halved = sum(premultiplied(row, 2 * x + dx, c) for row in (top, bottom) for dx in (0, 1)) / 4
                total += abs(halved - premultiplied(single[y], x, c))
                count += 1
    mean = total / count
    expect(mean <= 8, f"halved, it differs from the ordinary picture by {mean:.1f} on average")


def check_double_listing():
    listed = read_listing("pictures-2x.txt")
    ids = {pid for pid, _, _, _ in PICTURES}
    expect(listed and set(listed) <= ids, f"ids that are no picture: {sorted(set(listed) - ids)}")


def check_double_login_shape():
    a = alphas(png_rgba((PICS / read_listing("pictures-2x.txt")[319]).read_bytes()))
    expect(a[0][0] == 0 and a[-1][-1] == 0, "corners are not transparent")
    x0, y0, x1, y1 = (2 * v for v in POPUP_REGION)
    expect(all(min(row[x0:x1]) == 255 for row in a[y0:y1]), "the region under the popup is not fully opaque")


def main():
    checks = [(f"picture {pid} {name} is {w}x{h} RGBA", check_picture, (pid, name, w, h))
              for pid, name, w, h in PICTURES]
    checks += [(f"picture {pid} is fully opaque", check_opaque, (name,))
               for pid, name, _, _ in PICTURES if pid in OPAQUE]
    checks += [
        ("band pieces meet without a seam", check_band_seams, ()),
        ("band pieces at 2x meet without a seam", check_band_seams, ("2x",)),
        ("login picture is alpha-shaped and opaque under the popup", check_login_shape, ()),
        ("overlay tile has colour", check_overlay_tile, ()),
        ("bitmap 318 is 739x471 24-bit with pure green transparent areas", check_popup_bitmap, ()),
        ("bitmap 318 at 2x keeps the 1x bitmap's key-green pixels", check_double_popup_bitmap, ()),
        ("uninstall.ico is one 16x16 32-bit BMP image in 1150 bytes", check_uninstall_icon, ()),
        ("vorlund.ico holds 16, 24, 32, 48, 64 and 256 at 32 bits", check_app_icon, ()),
        ("pictures.txt lists every picture once, by an existing file", check_listing, ()),
        ("pictures-2x.txt lists pictures once, by existing files", check_double_listing, ()),
        ("the login picture at 2x is alpha-shaped and opaque under the popup", check_double_login_shape, ()),
    ]
    doubles = read_listing("pictures-2x.txt")
    checks += [(f"picture {pid} at 2x is twice {w}x{h}, the same drawing", check_double, (pid, name, w, h))
               for pid, name, w, h in PICTURES for name in [doubles.get(pid)] if name]
    passed = failed = 0
    for title, fn, args in checks:
        try:
            fn(*args)
        except (Failed, OSError, struct.error, zlib.error, ValueError, IndexError, KeyError) as e:
            failed += 1
            print(f"FAIL {title}: {e}")
        else:
            passed += 1
            print(f"ok   {title}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
