#!/usr/bin/env python3
"""Archives for the extraction tests, made with Python's zipfile: hostile names, nested folders,
an entry with a broken checksum, a corrupt archive and an empty one."""
import sys
import zipfile
from pathlib import Path

# name in the archive -> where it must land below the extraction folder ("" = nowhere)
HOSTILE = [
    ("C:\\drive.txt", "drive.txt"),
    ("d:/drive-slash.txt", "drive-slash.txt"),
    ("/rooted.txt", "rooted.txt"),
    ("\\\\server\\share\\unc.txt", "server/share/unc.txt"),
    ("a\\..\\..\\climb-back.txt", "climb-back.txt"),
    ("a/../../climb-slash.txt", "climb-slash.txt"),
    ("x\\../y/..\\climb-mixed.txt", "climb-mixed.txt"),
    ("../lead-climb.txt", "lead-climb.txt"),
    ("..\\..\\lead-climb-back.txt", "lead-climb-back.txt"),
    ("C:/../../../drive-climb.txt", "drive-climb.txt"),
    ("sub/dir/nested.txt", "sub/dir/nested.txt"),
    ("sub\\back\\nested-back.txt", "sub/back/nested-back.txt"),
    ("empty-folder/", "empty-folder"),
    ("..", ""),
    ("tail/..", ""),
]


def entry(name, data, when=(2021, 6, 15, 10, 30, 20)):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0x20
    info.create_system = 0
    return info, data


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(out / "hostile.zip", "w") as z:
        for name, _ in HOSTILE:
            info, data = entry(name, b"" if name.endswith("/") else name.encode())
            z.writestr(info, data)
    (out / "hostile.txt").write_text("".join(f"{a}\t{b}\n" for a, b in HOSTILE), encoding="utf-8")

    # A big entry that spans many 16 KiB pieces, and one whose stored checksum is wrong.
    big = bytes((i * 7) % 251 for i in range(200_000))
    with zipfile.ZipFile(out / "pieces.zip", "w") as z:
        z.writestr(*entry("big.bin", big))
        z.writestr(*entry("good.txt", b"good"))
    raw = bytearray((out / "pieces.zip").read_bytes())
    with zipfile.ZipFile(out / "badcrc.zip", "w") as z:
        z.writestr(*entry("broken.txt", b"the new content that must not land"))
    bad = bytearray((out / "badcrc.zip").read_bytes())
    bad[14] ^= 0xFF  # local header CRC
    central = bad.rfind(b"PK\x01\x02")
    bad[central + 16] ^= 0xFF  # central directory CRC
    (out / "badcrc.zip").write_bytes(bytes(bad))
    (out / "big.bin").write_bytes(big)

    # Not an archive at all, an archive cut in half, and one with no entries.
    (out / "corrupt.zip").write_bytes(b"PK\x03\x04 this is not really an archive" * 10)
    (out / "truncated.zip").write_bytes(bytes(raw[: len(raw) // 2]))
    with zipfile.ZipFile(out / "empty.zip", "w"):
        pass

    # A name with a NUL after the player's settings file (zipfile cuts names at a NUL, so the
    # byte goes in afterwards), once whole and once with a broken checksum.
    with zipfile.ZipFile(out / "nul-name.zip", "w") as z:
        z.writestr(*entry("systemset.ini#x", b"[Setting]\r\nfullscreen=F1\r\n"))
    whole = (out / "nul-name.zip").read_bytes().replace(b"systemset.ini#x", b"systemset.ini\0x")
    (out / "nul-name.zip").write_bytes(whole)
    broken = bytearray(whole)
    broken[14] ^= 0xFF
    broken[broken.rfind(b"PK\x01\x02") + 16] ^= 0xFF
    (out / "nul-name-badcrc.zip").write_bytes(bytes(broken))

    # Entry times: one from the MS-DOS fields only, one with an extended-timestamp field.
    with zipfile.ZipFile(out / "times.zip", "w") as z:
        z.writestr(*entry("dos-time.txt", b"dos", (2020, 2, 29, 23, 59, 58)))
        info, data = entry("ut-time.txt", b"ut", (1999, 1, 1, 0, 0, 0))
        info.extra = b"UT\x05\x00\x01" + (1234567890).to_bytes(4, "little")
        z.writestr(info, data)


if __name__ == "__main__":
    main(sys.argv[1])
