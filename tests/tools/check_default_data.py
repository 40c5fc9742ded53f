#!/usr/bin/env python3
"""Checks the default-data archive: its entries, their bytes and attributes, and that building it
again gives the same bytes."""
import pathlib
import subprocess
import sys
import tempfile
import zipfile

gen_tool, archive, sources = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
results = []


def check(name, ok):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name)


settings = (sources / "systemset.ini").read_bytes()
check("systemset.ini is 160 bytes", len(settings) == 160)
check("systemset.ini has 13 CRLF lines", settings.count(b"\r\n") == 13 and b"\n" not in settings.replace(b"\r\n", b""))
check("systemset.ini lines in order", settings.split(b"\r\n")[:13] == [
    b"[Info]", b"code=", b"pwd=", b"rem=1", b"[Setting]", b"soundoff=0", b"autostart=0",
    b"autologin=0", b"screenshots=Ctrl+Shift+A", b"screentoggle=F10", b"fullscreen=F11",
    b"[Start]", b"firststart=1"])
icon = (sources / "uninstall.ico").read_bytes()
check("uninstall.ico is 1150 bytes", len(icon) == 1150)
check("uninstall.ico is one 16x16 32-bpp image",
      icon[:6] == b"\0\0\1\0\1\0" and icon[6] == 16 and icon[7] == 16 and icon[12:14] == b"\x20\0")

with zipfile.ZipFile(archive) as z:
    infos = z.infolist()
    check("entries are systemset.ini and uninstall.ico",
          sorted(i.filename for i in infos) == ["systemset.ini", "uninstall.ico"])
    for i in infos:
        check(f"{i.filename}: deflated", i.compress_type == zipfile.ZIP_DEFLATED)
        check(f"{i.filename}: MS-DOS host, attribute 0x20", i.create_system == 0 and i.external_attr == 0x20)
        check(f"{i.filename}: no extra field", i.extra == b"")
        check(f"{i.filename}: same bytes as its source", z.read(i) == (sources / i.filename).read_bytes())
raw = archive.read_bytes()
check("no folder entries", b"/" not in b"".join(i.filename.encode() for i in infos))

with tempfile.TemporaryDirectory() as tmp:
    again = pathlib.Path(tmp) / "again.zip"
    subprocess.run([sys.executable, gen_tool, "zip", "--out", str(again),
                    str(sources / "systemset.ini"), str(sources / "uninstall.ico")], check=True)
    check("a second build gives the same bytes", again.read_bytes() == raw)

print(f"{results.count(True)} passed, {results.count(False)} failed")
sys.exit(0 if all(results) else 1)
