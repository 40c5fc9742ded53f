#!/usr/bin/env python3
"""Draws every picture, the icons and the login popup bitmap into res/, and lists the PNG pictures
in res/pictures.txt. Same tree, same bytes: all randomness is seeded and no file carries a date.

Usage: python3 tools/artwork/generate.py [--out RES_FOLDER]
Needs Pillow (Debian: python3-pil) and the fonts fonts-wqy-microhei and fonts-liberation."""
import argparse
import importlib.util
import os
import pathlib
import sys

if importlib.util.find_spec("PIL") is None:
    # Debian's Pillow lives in the system interpreter's packages; another python3 first on the
    # PATH (a virtual environment, pyenv) does not see it.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, os.path.abspath(__file__), *sys.argv[1:]])
    sys.exit("generate.py needs Pillow: apt-get install python3-pil")

import caption  # noqa: E402
import dialogs  # noqa: E402
import fileformats  # noqa: E402
import login  # noqa: E402
import mark  # noqa: E402
import paint  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ICON_SIZES = (16, 24, 32, 48, 64, 256)


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=pathlib.Path, default=ROOT / "res", help="the res folder")
    out = ap.parse_args().out

    pictures = caption.pictures() + dialogs.pictures() + login.pictures()
    ids = [pid for pid, _, _ in pictures]
    assert len(ids) == len(set(ids)), "a picture id is used twice"
    for _, name, img in pictures:
        write(out / "pictures" / name, fileformats.png_bytes(img))

    write(out / "pictures" / "318-popup.bmp", fileformats.bmp24_bytes(login.popup_bitmap()))
    write(out / "icons" / "vorlund.ico", fileformats.ico_bytes([mark.mark(s) for s in ICON_SIZES]))
    uninstall = fileformats.ico_bytes([mark.uninstall_mark(16)])
    assert len(uninstall) == 1150
    write(out / "default-data" / "uninstall.ico", uninstall)

    # The pictures drawn again at twice the size for scale-factor-2 screens, in a folder and a
    # list of their own; the others are shown enlarged there.
    paint.DPR = 2
    doubles = (caption.band_pictures() + caption.button_pictures() + dialogs.scalable_pictures() + login.button_pictures()
               + [(319, "319-login.png", login.login_picture())])
    paint.DPR = 1
    for _, name, img in doubles:
        write(out / "pictures" / "2x" / name, fileformats.png_bytes(img))
    double_lines = ["# Pictures at twice the size, for scale factor 2: id, a tab, the file under res/pictures/."]
    double_lines += [f"{pid}\t2x/{name}" for pid, name, _ in sorted(doubles, key=lambda t: t[0])]
    write(out / "pictures-2x.txt", ("\n".join(double_lines) + "\n").encode("utf-8"))
    # The popup's panel at 2x is for the Linux edition only, which reads PNG as well: a quarter
    # of the bytes of a bitmap.
    paint.DPR = 2
    write(out / "pictures" / "2x" / "318-popup.png", fileformats.png_bytes(login.popup_bitmap()))
    paint.DPR = 1

    # The list keeps its comment lines and gets one line per PNG picture, by id.
    listing = out / "pictures.txt"
    head = []
    if listing.exists():
        head = [ln for ln in listing.read_text(encoding="utf-8").splitlines() if ln.startswith("#")]
    lines = head + [f"{pid}\t{name}" for pid, name, _ in sorted(pictures, key=lambda t: t[0])]
    write(listing, ("\n".join(lines) + "\n").encode("utf-8"))
    print(f"{len(pictures)} pictures, {len(doubles)} at 2x, 1 bitmap (and at 2x), 2 icons written under {out}")


if __name__ == "__main__":
    main()
