#!/usr/bin/env python3
"""Turns the resource sources in res/ into what each edition compiles: resource-script fragments
for windres, a GResource description for glib-compile-resources, and the default-data archive."""
import argparse
import pathlib
import sys
import zipfile

# Every build writes the same archive bytes: a fixed time stamp and fixed entry attributes.
ZIP_DATE = (2016, 8, 1, 0, 0, 0)
MSDOS_HOST = 0
ARCHIVE_ATTRIBUTE = 0x20


def read_table(path):
    """Lines of 'id<TAB>text'; '#' starts a comment line."""
    rows = []
    for n, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        key, sep, text = line.partition("\t")
        if not sep or not key.isdigit():
            sys.exit(f"{path}:{n}: expected '<id><TAB><text>'")
        rows.append((int(key), text))
    return rows


def fill(text, values):
    for name, value in values.items():
        text = text.replace(f"@{name}@", value)
    if "@" in text and any(f"@{n}@" in text for n in ("LOGIN_URL", "VERSION_SERVICE", "STATS_URL")):
        sys.exit(f"unfilled placeholder in {text!r}")
    return text


def rc_quote(text):
    # Resource-script strings double their quotes; a backslash stands for itself only when doubled.
    return '"' + text.replace("\\", "\\\\").replace('"', '""') + '"'


def cmd_strings(args):
    values = dict(v.split("=", 1) for v in args.set)
    rows = [(i, fill(t, values)) for i, t in read_table(args.table)]
    if args.rc:
        lines = ["// Generated from res/strings.tsv.", "STRINGTABLE", "BEGIN"]
        lines += [f"    {i}, {rc_quote(t)}" for i, t in rows]
        lines.append("END")
        pathlib.Path(args.rc).write_text("\n".join(lines) + "\n", encoding="utf-8")
    if args.tsv:
        body = "".join(f"{i}\t{t}\n" for i, t in rows)
        pathlib.Path(args.tsv).write_text(body, encoding="utf-8")


def cmd_pictures(args):
    rows = read_table(args.list)
    folder = pathlib.Path(args.folder).resolve()
    if args.rc:
        lines = ["// Generated from res/pictures.txt."]
        lines += [f'{i} PNG "{(folder / f).as_posix()}"' for i, f in rows]
        pathlib.Path(args.rc).write_text("\n".join(lines) + "\n", encoding="utf-8")
    if args.gresource:
        entries = [f'    <file alias="PNG/{i}">{(folder / f).as_posix()}</file>' for i, f in rows]
        if args.list_2x:
            entries += [f'    <file alias="PNG@2x/{i}">{(folder / f).as_posix()}</file>'
                        for i, f in read_table(args.list_2x)]
        # Files that are not compressed already (a bitmap, a page, texts) are kept compressed in
        # the program and unpacked when read: fewer of its pages are read into memory.
        packed = (".png", ".zip", ".ico")
        for alias, path in (e.split("=", 1) for e in args.extra):
            compressed = "" if path.endswith(packed) else ' compressed="true"'
            entries.append(f'    <file alias="{alias}"{compressed}>{path}</file>')
        xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<gresources>",
               '  <gresource prefix="/vorlund">', *entries, "  </gresource>", "</gresources>"]
        pathlib.Path(args.gresource).write_text("\n".join(xml) + "\n", encoding="utf-8")
    if args.depfile_list:
        pathlib.Path(args.depfile_list).write_text(
            ";".join((folder / f).as_posix() for _, f in rows), encoding="utf-8")


def cmd_zip(args):
    # Plain deflate entries in the order given: no folders, no extra fields, MS-DOS host.
    with zipfile.ZipFile(args.out, "w") as archive:
        for name in args.files:
            info = zipfile.ZipInfo(pathlib.Path(name).name, date_time=ZIP_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = MSDOS_HOST
            info.external_attr = ARCHIVE_ATTRIBUTE
            archive.writestr(info, pathlib.Path(name).read_bytes(), compresslevel=9)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    sub = parser.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("strings")
    s.add_argument("--table", required=True)
    s.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    s.add_argument("--rc")
    s.add_argument("--tsv")
    p = sub.add_parser("pictures")
    p.add_argument("--list", required=True)
    p.add_argument("--folder", required=True)
    p.add_argument("--rc")
    p.add_argument("--gresource")
    p.add_argument("--list-2x", help="pictures at twice the size, bundled as PNG@2x/<id>")
    p.add_argument("--extra", action="append", default=[], metavar="ALIAS=PATH")
    p.add_argument("--depfile-list")
    z = sub.add_parser("zip")
    z.add_argument("--out", required=True)
    z.add_argument("files", nargs="+")
    args = parser.parse_args()
    {"strings": cmd_strings, "pictures": cmd_pictures, "zip": cmd_zip}[args.cmd](args)


if __name__ == "__main__":
    main()
