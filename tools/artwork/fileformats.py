"""Writers for the three file kinds the resources take: PNG (RGBA), 24-bit BMP and ICO."""
import io
import struct


def png_bytes(img):
    """RGBA PNG with no metadata chunks, so the bytes depend on the pixels only."""
    out = io.BytesIO()
    img.convert("RGBA").save(out, "PNG", optimize=False, compress_level=9)
    return out.getvalue()


def bmp24_bytes(img):
    """Uncompressed bottom-up 24-bit BMP with a BITMAPINFOHEADER."""
    rgb = img.convert("RGB")
    w, h = rgb.size
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    raw = rgb.tobytes("raw", "BGR")
    rows = [raw[y * w * 3:(y + 1) * w * 3] + pad for y in range(h - 1, -1, -1)]
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def _icon_dib(img):
    """One icon image as a DIB: header with doubled height, BGRA rows bottom-up, then the AND mask
    (bit set where the pixel is fully transparent), rows padded to 4 bytes."""
    w, h = img.size
    bgra = img.convert("RGBA").tobytes("raw", "BGRA")
    xor = b"".join(bgra[y * w * 4:(y + 1) * w * 4] for y in range(h - 1, -1, -1))
    alpha = img.getchannel("A").tobytes()
    mask_stride = ((w + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if alpha[y * w + x] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    and_mask = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return info + xor + and_mask


def ico_bytes(images, png_from=256):
    """ICO file with the given square RGBA images; sizes of `png_from` and above are stored as PNG."""
    blobs = [png_bytes(im) if im.width >= png_from else _icon_dib(im) for im in images]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for im, blob in zip(images, blobs):
        side = im.width if im.width < 256 else 0
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return head + entries + b"".join(blobs)
