#!/usr/bin/env python3
"""Black-box tests of the install tasks and the two-stage uninstall on one edition, in throwaway
homes on the disk (Windows: a throwaway Wine prefix with a home of its own): a first start with
and without administrator rights, a later start of the installed copy, a newer and an older build,
and the uninstall answered with Escape and with Enter, plus its refusal of foreign paths and its
wait for a program still in use; on Windows also the web control's document mode value through
install and uninstall, and a start from a folder whose path is longer than MAX_PATH.

usage: install_test.py EDITION INSTALL_TASKS NEWER_INSTALL_TASKS VORLUND FILE_INFO SPAWN [CASE...]
  INSTALL_TASKS        the test program that runs the install tasks (version 1.0.0.1)
  NEWER_INSTALL_TASKS  the same program built with version 1.0.0.2
  VORLUND              the launcher (its uninstall roles)
  SPAWN                (Windows) the helper that starts a program with an exact command line; else "-"
  CASE                 names of the cases to run (all when none is given)
Needs an X display for the uninstall question (exit code 77 without one).
"""
import configparser
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests"))
import checks  # noqa: E402  (the black-box scripts' shared checks)

EDITION, TASKS, NEWER, VORLUND, FILE_INFO, SPAWN = sys.argv[1:7]
WINDOWS = EDITION == "windows"
EXE = ".exe" if WINDOWS else ""
WINE_RUN = str(REPO / "cmake" / "wine-run")
BOX = (253, 106)
PROFILE_KEY = "应用程序向导生成的本地应用程序"
ENTRY_KEY = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"

checks.skip_without_display()


def check(name, ok, detail=""):
    checks.check(bool(ok), name, f"\n     {detail}" if detail else "")


def md5(path):
    return hashlib.md5(pathlib.Path(path).read_bytes()).hexdigest() if pathlib.Path(path).exists() else "missing"


BASE = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-install-", dir="/var/tmp"))
BASE.chmod(0o755)
HOME = BASE / "home"
(HOME / "Desktop").mkdir(parents=True)
ENV = dict(os.environ, HOME=str(HOME))
if WINDOWS:
    PREFIX = BASE / "prefix"
    ENV.update(VORLUND_WINEPREFIX=str(PREFIX), WINEPREFIX=str(PREFIX), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree=;mshtml=d;winemenubuilder.exe=d", LC_ALL="zh_CN.UTF-8")
    USER_DIR = PREFIX / "drive_c" / "users" / os.environ.get("USER", "root")
    APPDATA = USER_DIR / "AppData" / "Roaming"
    DESKTOP = USER_DIR / "Desktop"
    MENU = APPDATA / "Microsoft" / "Windows" / "Start Menu" / "Programs"
    LNK = ".lnk"
else:
    APPDATA = HOME / ".local" / "share"
    DESKTOP = HOME / "Desktop"
    MENU = APPDATA / "applications"
    MACHINE_CONFIG = BASE / "etc-xdg"
    MACHINE_CONFIG.mkdir()
    ENV.update(XDG_DATA_HOME=str(APPDATA), XDG_CONFIG_HOME=str(HOME / ".config"),
               XDG_CONFIG_DIRS=str(MACHINE_CONFIG), XDG_CACHE_HOME=str(HOME / ".cache"))
    LNK = ".desktop"
DATA = APPDATA / "telvo_0" / "telvo_0"
RES = DATA / "res"
SETTINGS = RES / "systemset.ini"
INSTALL = DATA / ("vorlund" + EXE)
CACHE_COPY = APPDATA / "cache" / "ktrwmtmpu.exe"
DESKTOP_LINK = DESKTOP / ("HalvexVorlund" + LNK)
MENU_OUTER = MENU / "Halvex"
MENU_INNER = MENU_OUTER / "Vorlund"
PROGRAM_LINK = MENU_INNER / ("Vorlund" + LNK)
UNINSTALL_LINK = MENU_INNER / ("卸载-Vorlund" + LNK)
LINKS = [DESKTOP_LINK, PROGRAM_LINK, UNINSTALL_LINK]
TRASH = HOME / ".local" / "share" / "Trash" / "files"
DOWNLOADS = BASE / "downloads"
DOWNLOADS.mkdir()
OLDER = DOWNLOADS / ("vorlund" + EXE)
shutil.copyfile(TASKS, OLDER)
OLDER.chmod(0o755)
NEWER_COPY = BASE / "newer" / ("vorlund" + EXE)
NEWER_COPY.parent.mkdir()
shutil.copyfile(NEWER, NEWER_COPY)
NEWER_COPY.chmod(0o755)


def wine_path(path):
    """The Windows form of a path inside the prefix (C:) or elsewhere (Z:)."""
    path = str(path)
    drive_c = str(PREFIX / "drive_c")
    if path.startswith(drive_c):
        return "C:" + path[len(drive_c):].replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def shown(path):
    """A path as the launcher writes it."""
    return wine_path(path) if WINDOWS else str(path)


class Started:
    """A process whose output goes to a file, not a pipe: the Wine server and the services a
    program's first start brings up would hold a pipe open long after the program ended."""

    def __init__(self, command):
        self.out = tempfile.TemporaryFile(dir=BASE)
        self.process = subprocess.Popen(command, env=ENV, stdin=subprocess.DEVNULL, stdout=self.out,
                                        stderr=subprocess.STDOUT)

    def wait(self, timeout=120):
        return self.process.wait(timeout=timeout)

    def said(self, timeout=120):
        self.wait(timeout)
        self.out.seek(0)
        return self.out.read().decode("utf-8", errors="replace")


def run(program, *args, user=None, timeout=120):
    """Runs a program to its end; gives its exit code and its output."""
    command = [str(program), *map(str, args)]
    if WINDOWS:
        command = [WINE_RUN, *command]
    if user is not None:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *command]
    started = Started(command)
    said = started.said(timeout)
    return started.process.returncode, said


def start(program, line):
    """Starts `program` with exactly `line` as its command line, in the background."""
    if WINDOWS:
        return Started([WINE_RUN, SPAWN, str(program), *line.split(" ", 1)])
    return Started([str(program), *line.split(" ", 1)])


def shell_start(program, *args):
    """Starts `program` as a shortcut does: its own path first, then the arguments."""
    return Started(([WINE_RUN] if WINDOWS else []) + [str(program), *args])


def wine(*args):
    """A Wine program such as reg: exit code and output."""
    return run(*args)


# --- what the tasks left: shortcuts, uninstall entry, profile -----------------------------------

def read_link(path):
    """(target, arguments, icon) of a shortcut, read by the platform's own tools."""
    if not path.exists():
        return None
    if WINDOWS:
        out = subprocess.run(["lnkinfo", str(path)], capture_output=True, timeout=30).stdout.decode(errors="replace")
        fields = {}
        for line in out.splitlines():
            key, colon, value = line.partition(":")
            if colon:
                fields.setdefault(key.strip(), value.strip())
        return fields.get("Local path"), fields.get("Command line arguments", ""), fields.get("Icon location", "")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    section = entry["Desktop Entry"]
    program, _, arguments = section["Exec"].partition(" ")
    return program, arguments, section.get("Icon", "")


def entry_fields(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    return dict(entry["Desktop Entry"])


ICON_THEME = APPDATA / "icons" / "hicolor"


def icon_sides(path):
    """The sides of the pictures in an icon file, as its directory gives them."""
    data = pathlib.Path(path).read_bytes()
    return {data[6 + i * 16] or 256 for i in range(int.from_bytes(data[4:6], "little"))}


ICON_SIDES = icon_sides(REPO / "res" / "icons" / "vorlund.ico")


def theme_icons(name):
    """The sizes at which the theme under the data home has icon `name`: square PNGs of their
    folder's size."""
    sides = set()
    for png in ICON_THEME.glob(f"*/apps/{name}.png") if name else []:
        head = png.read_bytes()[:24]
        side = int.from_bytes(head[16:20], "big")
        if head[:8] == b"\x89PNG\r\n\x1a\n" and head[20:24] == head[16:20] and png.parts[-3] == f"{side}x{side}":
            sides.add(side)
    return sides


def valid_entry(path):
    done = subprocess.run(["desktop-file-validate", str(path)], capture_output=True, timeout=30)
    return done.returncode == 0 and not done.stdout.strip(), done.stdout.decode(errors="replace")


def reg_values(key):
    """The string values of a registry key (Windows) or of a key of the store (Linux)."""
    if WINDOWS:
        code, text = wine("reg", "query", key, "/reg:64")
        if code != 0:
            return None
        return dict(re.findall(r"^\s+(\S+)\s+REG_SZ\s+(.*?)\r?$", text, re.M))
    root, _, rest = key.partition("\\")
    base = MACHINE_CONFIG if root == "HKLM" else HOME / ".config"
    values = base / "vorlund-keys" / rest.replace("\\", "/") / ".values"
    if not values.exists():
        return None
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(values, encoding="utf-8")
    return dict(parser["Values"])


def set_reg_value(key, name, value):
    if WINDOWS:
        wine("reg", "add", key, "/v", name, "/d", value, "/f", "/reg:64")
        return
    root, _, rest = key.partition("\\")
    base = MACHINE_CONFIG if root == "HKLM" else HOME / ".config"
    values = base / "vorlund-keys" / rest.replace("\\", "/") / ".values"
    text = values.read_text(encoding="utf-8")
    values.write_text(re.sub(rf"^{name}=.*$", f"{name}={value}", text, flags=re.M), encoding="utf-8")


EMULATION = r"HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"


def dword_values(key):
    """The DWORD values of a registry key, or None when the key is missing (Windows)."""
    code, text = wine("reg", "query", key)
    if code != 0:
        return None
    return {name: int(value, 16) for name, value in re.findall(r"^\s+(\S+)\s+REG_DWORD\s+(0x[0-9a-fA-F]+)", text, re.M)}


def emulation_value():
    """The installed program's document mode value as (type, data), a DWORD as a number; None
    when there is none (Windows)."""
    code, text = wine("reg", "query", EMULATION, "/v", INSTALL.name)
    found = re.search(rf"^\s+{re.escape(INSTALL.name)}\s+(REG_\w+)[ \t]*(.*?)\r?$", text, re.M) if code == 0 else None
    if not found:
        return None
    kind, data = found.groups()
    return kind, int(data, 16) if kind == "REG_DWORD" else data


ENTRY = ENTRY_KEY + r"\HalvexVorlund"
PROFILE = rf"HKCU\Software\{PROFILE_KEY}\vorlund\HalvexVorlund"


def expected_values():
    return {"Path": shown(INSTALL), "DisplayName": "Vorlund", "Publisher": "Halvex",
            "UninstallString": shown(INSTALL) + " -u"}


def setting(section, key):
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(SETTINGS, encoding="utf-8")
    return parser.get(section, key, fallback=None)


def set_setting(section, key, value):
    text = SETTINGS.read_text(encoding="utf-8")
    SETTINGS.write_text(re.sub(rf"^{key}=.*$", f"{key}={value}", text, flags=re.M), encoding="utf-8")


def fresh():
    """Nothing installed: no data, shortcuts, menu folders, uninstall entry, profile or trash."""
    for path in [APPDATA / "telvo_0", APPDATA / "cache", MENU_OUTER, TRASH.parent, APPDATA / "icons"]:
        shutil.rmtree(path, ignore_errors=True)
    DESKTOP_LINK.unlink(missing_ok=True)
    if WINDOWS:
        # Wine's recycle bin is the home's freedesktop trash, but only when that folder exists
        # (a desktop makes it); without it Wine deletes for good.
        (TRASH.parent / "info").mkdir(parents=True)
        TRASH.mkdir()
        wine("reg", "delete", ENTRY, "/f", "/reg:64")
        wine("reg", "delete", rf"HKCU\Software\{PROFILE_KEY}", "/f")
        wine("reg", "add", ENTRY_KEY, "/f", "/reg:64")
        wine("reg", "delete", EMULATION, "/f")
    else:
        shutil.rmtree(MACHINE_CONFIG / "vorlund-keys", ignore_errors=True)
        shutil.rmtree(HOME / ".config" / "vorlund-keys", ignore_errors=True)


def check_installed(what, entry_expected):
    version = run(FILE_INFO, "version", OLDER)[1].strip()
    check(f"{what}: data folder, default settings with start=1001 and firststart=0, uninstall icon",
          setting("Setting", "start") == "1001" and setting("Start", "firststart") == "0"
          and (RES / "uninstall.ico").exists(),
          f"start={setting('Setting', 'start')} firststart={setting('Start', 'firststart')}")
    check(f"{what}: the running program copied to the install path",
          md5(INSTALL) == md5(OLDER) and (WINDOWS or os.access(INSTALL, os.X_OK)) and version == "1.0.0.1",
          f"{md5(INSTALL)} vs {md5(OLDER)}, version {version}")
    links = {path.name: read_link(path) for path in LINKS}
    icon = shown(RES / "uninstall.ico") if WINDOWS else "vorlund-uninstall"
    own = "" if WINDOWS else "vorlund"  # Windows: the target's own icon
    target = shown(INSTALL)
    expected = {DESKTOP_LINK.name: (target, "1", own), PROGRAM_LINK.name: (target, "1", own),
                UNINSTALL_LINK.name: (target, "-u", icon)}
    check(f"{what}: three shortcuts to the install path with their arguments and icon", links == expected,
          f"{links}\n     expected {expected}")
    if WINDOWS:
        # The header's show command (offset 60): normal (1). lnkinfo prints it wrongly as 0.
        shows = [int.from_bytes(p.read_bytes()[60:64], "little") if p.exists() else None for p in LINKS]
        check(f"{what}: the shortcuts show their window normally", shows == [1, 1, 1], shows)
    if not WINDOWS:
        validity = [valid_entry(path) for path in LINKS]
        check(f"{what}: the desktop entries are valid", all(ok for ok, _ in validity), validity)
        check(f"{what}: the program's icon in the theme in every size of its icon file (at least 16, 32, 48, 256)",
              theme_icons("vorlund") == ICON_SIDES and {16, 32, 48, 256} <= ICON_SIDES,
              f"{theme_icons('vorlund')} vs {ICON_SIDES}")
        names = {path.name: entry_fields(path) for path in LINKS}
        check(f"{what}: every entry's icon is in the theme and the entries are games",
              all(theme_icons(f.get("Icon", "")) and f.get("Categories") == "Game;" for f in names.values()), names)
        # A dock shows a running window as the entry that claims its class: never the uninstall.
        classes = {name: f.get("StartupWMClass") for name, f in names.items()}
        wanted = {DESKTOP_LINK.name: "Vorlund", PROGRAM_LINK.name: "Vorlund", UNINSTALL_LINK.name: None}
        check(f"{what}: the entries that start the launcher name its windows' class, the uninstall entry none",
              classes == wanted, f"{classes}\n     expected {wanted}")
    entry = reg_values(ENTRY)
    if entry_expected:
        check(f"{what}: the uninstall entry with its four values", entry == expected_values(), entry)
    else:
        check(f"{what}: no uninstall entry", entry is None, entry)
    check(f"{what}: the four profile values", reg_values(PROFILE) == expected_values(), reg_values(PROFILE))


def mtimes():
    return {path: path.stat().st_mtime_ns if path.exists() else None for path in LINKS + [INSTALL]}


def age(paths):
    for path in paths:
        if path.exists():
            os.utime(path, (time.time() - 3600, time.time() - 3600))


def leftover_name():
    """The temporary file an interrupted copy leaves beside the install path."""
    if WINDOWS:
        return INSTALL.parent / (INSTALL.name + ".new")
    ended = subprocess.Popen(["true"])  # a process that has ended: its number names no writer
    ended.wait()
    return INSTALL.parent / f"{INSTALL.name}.new-{ended.pid}"


def first_start_with_admin():
    fresh()
    run(OLDER)
    check_installed("first start", entry_expected=True)
    if WINDOWS:
        check("first start: the web control of the installed program renders in IE11 edge mode (11001)",
              dword_values(EMULATION) == {INSTALL.name: 11001}, dword_values(EMULATION))


# The program's document mode value: what is there before the first start, what the install
# leaves, and what the uninstall's run stage leaves (None: no value).
EMULATION_CASES = [
    ("no value", None, ("REG_DWORD", 11001), None),
    ("a mode the player or an administrator set", ("REG_DWORD", 10000), ("REG_DWORD", 10000), ("REG_DWORD", 10000)),
    ("the edge mode as a string, which the control does not read", ("REG_SZ", "11001"), ("REG_DWORD", 11001), None),
]


def browser_emulation_values():
    """The install writes the document mode where the control finds no number in the value; the
    uninstall removes the value only when it is the mode the install writes."""
    for what, before, installed, uninstalled in EMULATION_CASES:
        fresh()
        if before:
            wine("reg", "add", EMULATION, "/v", INSTALL.name, "/t", before[0], "/d", str(before[1]), "/f")
        run(OLDER)
        after_install = emulation_value()
        start(VORLUND, "-u " + shown(INSTALL)).wait(timeout=60)
        after_uninstall = emulation_value()
        check(f"document mode, {what}: {installed} after the install, {uninstalled} after the uninstall",
              (after_install, after_uninstall) == (installed, uninstalled) and not INSTALL.exists(),
              f"{after_install}, {after_uninstall}, program {'still there' if INSTALL.exists() else 'removed'}")


def start_from_a_long_path():
    """A copy started from a folder whose path is longer than MAX_PATH (260 characters) reads its
    whole path, and so installs itself."""
    fresh()
    folder = BASE.joinpath(*["a-folder-whose-name-takes-fifty-characters-of-path"] * 6)
    folder.mkdir(parents=True)
    reporter = folder / ("file_info" + EXE)
    shutil.copyfile(FILE_INFO, reporter)
    launcher = folder / OLDER.name
    shutil.copyfile(OLDER, launcher)
    code, said = run(reporter, "self")
    check(f"a program in a folder of {len(shown(folder))} characters reports its whole path",
          code == 0 and said.strip() == shown(reporter), f"exit {code}: {said.strip()!r}")
    run(launcher)
    check_installed("first start from that folder", entry_expected=True)


def first_start_without_admin():
    fresh()
    if WINDOWS:
        # Wine gives every process full access to HKLM (a limited token and a read-only access
        # list were both tried); the closest it allows is an uninstall list that cannot be opened.
        wine("reg", "delete", ENTRY_KEY, "/f", "/reg:64")
        run(OLDER)
        wine("reg", "add", ENTRY_KEY, "/f", "/reg:64")
    else:
        # An ordinary user: the machine configuration folder stays root's, the home is theirs.
        MACHINE_CONFIG.chmod(0o755)
        subprocess.run(["chown", "-R", "65534:65534", str(HOME)], check=True)
        run(OLDER, user=65534)
        subprocess.run(["chown", "-R", f"{os.getuid()}:{os.getgid()}", str(HOME)], check=True)
    check_installed("first start without administrator rights", entry_expected=False)


def later_start_of_installed_copy():
    fresh()
    run(OLDER)
    set_reg_value(ENTRY, "Path", "an older installation")
    set_reg_value(PROFILE, "Publisher", "changed by hand")
    set_setting("Start", "firststart", "1")
    leftover = leftover_name()
    leftover.write_bytes(b"half a copy")
    if not WINDOWS:
        # An uninstall entry as earlier builds wrote it, claiming the launcher's windows.
        UNINSTALL_LINK.write_text(UNINSTALL_LINK.read_text(encoding="utf-8") + "StartupWMClass=Vorlund\n",
                                  encoding="utf-8")
    age(LINKS + [INSTALL])
    before = mtimes()
    run(INSTALL)
    after = mtimes()
    if not WINDOWS:
        check("later start: the rewritten uninstall entry no longer claims the launcher's windows",
              "StartupWMClass" not in entry_fields(UNINSTALL_LINK), entry_fields(UNINSTALL_LINK))
    check("later start: only the program menu shortcuts are rewritten",
          [after[p] != before[p] for p in LINKS + [INSTALL]] == [False, True, True, False], (before, after))
    check("later start: the uninstall entry and the profile stay as they are",
          reg_values(ENTRY)["Path"] == "an older installation" and reg_values(PROFILE)["Publisher"] == "changed by hand")
    check("later start: nothing copied, firststart untouched", setting("Start", "firststart") == "1")
    check("later start: the leftover of an interrupted copy is removed", not leftover.exists())
    DESKTOP_LINK.unlink()
    run(INSTALL)
    check("later start: a desktop shortcut the user deleted is written again", read_link(DESKTOP_LINK) is not None)


def newer_and_older_builds():
    fresh()
    run(OLDER)
    set_reg_value(PROFILE, "Publisher", "changed by hand")
    run(NEWER_COPY)
    version = run(FILE_INFO, "version", INSTALL)[1].strip()
    check("a newer build replaces the install path", md5(INSTALL) == md5(NEWER_COPY) and version == "1.0.0.2",
          f"version {version}")
    check("a newer build of the same name leaves the profile as it is",
          reg_values(PROFILE)["Publisher"] == "changed by hand")
    run(OLDER)
    check("an older build does not replace it", md5(INSTALL) == md5(NEWER_COPY))
    INSTALL.write_bytes(b"no version information")
    run(OLDER)
    check("an install path without version information is replaced", md5(INSTALL) == md5(OLDER))


# --- uninstall ------------------------------------------------------------------------------------

def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30).stdout


def question_box(timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid in xdo("search", "--onlyvisible", "--classname", "vorlund").split():
            geometry = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", wid).split())
            if (int(geometry["WIDTH"]), int(geometry["HEIGHT"])) == BOX:
                time.sleep(0.5)
                return wid
        time.sleep(0.2)
    return None


def xprop_class(wid):
    """The class part of a window's WM_CLASS."""
    out = subprocess.run(["xprop", "-id", str(wid), "WM_CLASS"], capture_output=True, text=True, timeout=30).stdout
    names = re.findall(r'"([^"]*)"', out)
    return names[1] if len(names) == 2 else None


def answer(wid, key):
    xdo("windowfocus", "--sync", wid)
    time.sleep(0.3)
    xdo("key", key)


def installed_launcher():
    """An installation whose installed copy is the launcher itself, with another product's
    folder in the program menu folder."""
    fresh()
    run(OLDER)
    shutil.copyfile(VORLUND, INSTALL)
    INSTALL.chmod(0o755)
    (MENU_OUTER / "Other").mkdir(parents=True, exist_ok=True)
    (MENU_OUTER / "Other" / "keep.txt").write_text("another product")


def trashed():
    return sorted(p.name for p in TRASH.iterdir()) if TRASH.exists() else []


def uninstall_cancelled():
    installed_launcher()
    confirm = shell_start(INSTALL, "-u")
    wid = question_box()
    wm_class = xprop_class(wid) if wid and not WINDOWS else None
    if wid:
        answer(wid, "Escape")
    code = confirm.wait(timeout=60)
    time.sleep(1)
    check("uninstall question appears and Escape ends the confirm stage with 0", wid and code == 0)
    if not WINDOWS:
        wanted = entry_fields(PROGRAM_LINK).get("StartupWMClass")
        check("the installed program's windows have the class its desktop entries name", wm_class == wanted,
              (wm_class, wanted))
    check("Cancel changes nothing and starts nothing",
          all(p.exists() for p in LINKS + [INSTALL, RES, MENU_INNER]) and not CACHE_COPY.exists() and trashed() == [],
          trashed())


def uninstall_confirmed():
    installed_launcher()
    if WINDOWS:
        wine("reg", "add", EMULATION, "/v", "other.exe", "/t", "REG_DWORD", "/d", "11000", "/f")
    leftover = leftover_name()
    leftover.write_bytes(b"half a copy")
    # What an update left beside the program: the build it replaced, and a release rolled back.
    kept = [INSTALL.parent / (INSTALL.name + suffix) for suffix in (".previous", ".rolledback")]
    for path in kept:
        path.write_bytes(b"kept by an update")
    confirm = shell_start(INSTALL, "-u")
    wid = question_box()
    if wid:
        answer(wid, "Return")
    code = confirm.wait(timeout=60)
    gone = checks.wait_until(lambda: not INSTALL.exists() and not MENU_INNER.exists() and not RES.exists(), 60)
    time.sleep(1)
    check("Enter: the confirm stage ends with 0 and the run stage removes the installation",
          wid and code == 0 and gone, f"window {wid}, exit {code}")
    check("the uninstall copy stays in the cache folder", CACHE_COPY.exists())
    names = trashed()
    check("the three shortcuts and the res folder are in the trash, the program is not",
          all(p.name in names for p in LINKS) and "res" in names and INSTALL.name not in names
          and not any(p.exists() for p in LINKS), names)
    check("the program is deleted and its interrupted copy too", not INSTALL.exists() and not leftover.exists())
    if not WINDOWS:
        left = sorted(str(p.relative_to(ICON_THEME)) for p in ICON_THEME.glob("*/apps/vorlund*"))
        check("the icons in the theme go with the shortcuts", not left, left)
    check("the build an update kept and its record are deleted", not any(p.exists() for p in kept))
    check("the Vorlund menu folder goes, the Halvex folder with another product stays",
          not MENU_INNER.exists() and (MENU_OUTER / "Other" / "keep.txt").exists())
    check("the data folder, the uninstall entry and the profile stay",
          DATA.is_dir() and reg_values(ENTRY) == expected_values() and reg_values(PROFILE) == expected_values())
    if WINDOWS:
        check("the program's document mode value goes, another program's stays",
              dword_values(EMULATION) == {"other.exe": 11000}, dword_values(EMULATION))
    shutil.rmtree(MENU_OUTER / "Other")
    run_stage = start(VORLUND, "-u " + shown(INSTALL))
    run_stage.wait(timeout=60)
    check("an empty Halvex folder goes with the next uninstall", not MENU_OUTER.exists())


def uninstall_of_a_foreign_path():
    installed_launcher()
    other = BASE / "someone else" / ("vorlund" + EXE)
    (other.parent / "res").mkdir(parents=True)
    (other.parent / "res" / "theirs.txt").write_text("not ours")
    shutil.copyfile(VORLUND, other)
    run_stage = start(VORLUND, "-u " + shown(other))
    said = run_stage.said(timeout=60)
    check("run stage for a path outside the data folder keeps that program and its res folder",
          other.exists() and (other.parent / "res" / "theirs.txt").exists() and INSTALL.exists() and RES.exists(),
          said)
    check("... and removes only the shortcuts and the empty menu folders",
          not any(p.exists() for p in LINKS) and not MENU_INNER.exists() and "not the installed copy" in said, said)


def uninstall_waits_for_the_program():
    installed_launcher()
    # The installed program is running (its question is open) when the run stage starts.
    holder = shell_start(INSTALL, "-u")
    wid = question_box()
    run_stage = start(VORLUND, "-u " + shown(INSTALL))
    time.sleep(2)
    still_there = INSTALL.exists()
    if wid:
        answer(wid, "Escape")
    holder.wait(timeout=60)
    said = run_stage.said(timeout=60)
    print(f"     while the program ran, it was {'still there' if still_there else 'already deleted'}")
    check("a program still in use is deleted once it is free", wid and not INSTALL.exists(), said)


def desktop_entries_launch_through_gio():
    """Targets and arguments with the characters a desktop entry must quote reach the program."""
    # Not '\\' (the system takes it for a separator) nor '%' in the program's own path (GIO looks
    # for the program before it undoes the doubled '%').
    folder = BASE / "odd place $HOME `x` \"q\" it's"
    folder.mkdir()
    target = folder / "record args"
    record = BASE / "recorded.txt"
    target.write_text(f"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '{record}'\n")
    target.chmod(0o755)
    arguments = "-u two%words it's;&|<>*?#()~"
    code, _ = run(TASKS, "shortcut", folder, "entry.desktop", target, arguments)
    entry = folder / "entry.desktop"
    ok, said = valid_entry(entry) if entry.exists() else (False, "not written")
    check("a desktop entry with quoted target and arguments is valid", code == 0 and ok, said)
    subprocess.run(["gio", "launch", str(entry)], env=ENV, capture_output=True, timeout=60)
    got = checks.wait_until(record.exists, 20) and record.read_text().splitlines()
    check("... and GIO starts the target with the arguments split at spaces", got == arguments.split(" "), got)


def main():
    cases = [first_start_with_admin, first_start_without_admin, later_start_of_installed_copy,
             newer_and_older_builds, uninstall_cancelled, uninstall_confirmed, uninstall_of_a_foreign_path,
             uninstall_waits_for_the_program]
    if not WINDOWS:
        cases.append(desktop_entries_launch_through_gio)
    else:
        cases[1:1] = [browser_emulation_values, start_from_a_long_path]
    if sys.argv[7:]:
        cases = [case for case in cases if case.__name__ in sys.argv[7:]]
    try:
        if WINDOWS:
            quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineboot", "--init"], env=ENV, timeout=600, **quiet)
            subprocess.run(["wineserver", "-w"], env=ENV, timeout=300, **quiet)
            subprocess.run(["wineserver", "-p"], env=ENV, timeout=60, **quiet)
            subprocess.run(["wine", "cmd", "/c", "exit"], env=ENV, timeout=300, **quiet)
            wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f")
        for case in cases:
            case()
    finally:
        if WINDOWS:
            subprocess.run(["wineserver", "-k"], env=ENV, timeout=60, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        shutil.rmtree(BASE, ignore_errors=True)
    checks.finish()


if __name__ == "__main__":
    main()
