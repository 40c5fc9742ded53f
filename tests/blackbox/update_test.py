#!/usr/bin/env python3
"""Black-box tests of the self-update on one edition, against the demo site's version service:
every answer of the service and of the download with the exact lines it leaves in update.log, the
whole chain from an installed copy to the new build in its place, and the hand-over's refusals and
its atomic replacement.

usage: update_test.py EDITION INSTALLED UPDATE FILE_INFO SPAWN PORT BROKEN
  INSTALLED  a build whose version service is 127.0.0.1:PORT (it plays the installed copy)
  UPDATE     the launcher built with version 1.0.0.2 (the update it downloads)
  FILE_INFO  the test program that prints a file's version text or digest
  SPAWN      (Windows) the helper that starts a program with an exact command line; else "-"
  BROKEN     the folder of the releases that cannot run (broken_exit, broken_crash, broken_library)
"""
import hashlib
import os
import pathlib
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "demo-site"))
sys.path.insert(0, str(REPO / "tests"))
import server as demo  # noqa: E402  (the demo site's own body generators)
import update_log  # noqa: E402

EDITION, INSTALLED, UPDATE, FILE_INFO, SPAWN, PORT, BROKEN = sys.argv[1:8]
PORT = int(PORT)
WINDOWS = EDITION == "windows"
EXE = ".exe" if WINDOWS else ""
WINE_RUN = str(REPO / "cmake" / "wine-run")
SEP = "====================="
results = []


def check(name, ok, detail=""):
    results.append(bool(ok))
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f"\n     {detail}"), flush=True)


# Where the launcher keeps its files on this edition.
if WINDOWS:
    prefix = pathlib.Path(os.environ.get("VORLUND_WINEPREFIX") or REPO / "build" / "wineprefix")
    APPDATA = prefix / "drive_c" / "users" / os.environ.get("USER", "root") / "AppData" / "Roaming"
    WIN_APPDATA = "C:\\users\\" + os.environ.get("USER", "root") + "\\AppData\\Roaming"
    ENV = dict(os.environ, WINEPREFIX=str(prefix))
else:
    home = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-update-", dir="/var/tmp"))
    APPDATA = home / ".local" / "share"
    ENV = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(APPDATA))
# No display: a launcher that the runs start (after a hand-over, or when a hand-over is refused)
# cannot open its window, says so on the standard error it inherited, and ends.
ENV.pop("DISPLAY", None)
LAUNCHER_SAID = "the launcher could not open its window"
DATA = APPDATA / "telvo_0" / "telvo_0"
LOG = DATA / "res" / "update.log"
INSTALL = DATA / ("vorlund" + EXE)
DOWNLOAD = APPDATA / "cache" / "ktrwmtmp.exe"  # the same name on both editions
PART = APPDATA / "cache" / "ktrwmtmp.exe.part"  # the download while it comes
RECORD = APPDATA / "cache" / "ktrwmtmp.exe.resume"  # what a partial download keeps beside it
KEPT = DATA / ("vorlund" + EXE + ".previous")  # the build an update replaced
TRIAL = DATA / ("vorlund" + EXE + ".trial")
ROLLED_BACK = DATA / ("vorlund" + EXE + ".rolledback")
ROLLBACK_LINE = "Update rolled back: the new build ended before its login window was shown (exit code 1)"
NOT_AGAIN = "Update not tried again: this release was rolled back"


def install_target_text():
    """The install path as the launcher writes it on the hand-over's command line."""
    return WIN_APPDATA + "\\telvo_0\\telvo_0\\vorlund.exe" if WINDOWS else str(INSTALL)


def run(program, *args, timeout=60):
    command = ([WINE_RUN] if WINDOWS else []) + [str(program), *args]
    # Not the build folder: Windows finds libraries in the current folder too.
    return subprocess.run(command, env=ENV, capture_output=True, timeout=timeout, cwd=tempfile.gettempdir())


def start_with_command_line(program, line):
    """Starts `program` with exactly `line` as its command line, as the launcher starts its copies."""
    if WINDOWS:
        return subprocess.run([WINE_RUN, SPAWN, str(program), *line.split(" ", 1)], env=ENV,
                              capture_output=True, timeout=60)
    return subprocess.run([str(program), *line.split(" ", 1)], env=ENV, capture_output=True,
                          timeout=60)


def file_info(what, path):
    out = run(FILE_INFO, what, str(path)).stdout.decode(errors="replace").strip()
    return out


def log_messages():
    return update_log.log_messages(LOG)


def reset(installed=INSTALLED):
    shutil.rmtree(DATA, ignore_errors=True)
    shutil.rmtree(APPDATA / "cache", ignore_errors=True)
    (DATA / "res").mkdir(parents=True)
    shutil.copyfile(installed, INSTALL)
    INSTALL.chmod(0o755)


def control(query):
    with urllib.request.urlopen(f"http://127.0.0.1:{PORT}/control/{query}", timeout=10) as answer:
        return answer.read().decode()


def set_scenario(name):
    control(f"scenario?name={urllib.parse.quote(name, safe='')}")


def wait_for(predicate, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.2)
    return predicate()


def version_url():
    return f"http://127.0.0.1:{PORT}/getClientVersion.php?p=telvo_0&g=rwm&v=1.0.0.1"


def head(answer, status="200"):
    return [version_url(), f"Http QueryInfoStatusCode:{status}", "Server response check version msg:" + answer]


NO = ["Finish Update.", SEP]


def answer_case(path):
    """A version answer that announces an address on the test server."""
    url = f"http://127.0.0.1:{PORT}{path}"
    return "answer-" + urllib.parse.quote(url, safe=""), url


def md5(data):
    return hashlib.md5(data).hexdigest()


def check_version_and_download_answers():
    letters = demo.letters(1023).decode()
    cases = [
        ("zero", head("0") + NO),
        ("minus-one", head("-1") + NO),
        ("negative-long", head("-123456") + NO),
        ("empty", head("") + NO),
        ("short", head("abcde") + NO),
        ("status-404", head("", "404") + NO),
        ("status-500", head("", "500") + NO),
        ("redirect-zero", head("0") + NO),
        # 1024 bytes or more cannot be a whole answer: nothing is taken from it.
        ("text-1024", head("") + NO),
        ("text-1023", head(letters) + ["ExcuUpdate,URL=" + letters,
                                       "Refused download: only https or a loopback address may be used"]),
    ]
    downloads = [
        ("/s/status-404", ["Http QueryInfoStatusCode:404"]),
        ("/s/chunked-5000", ["Http QueryInfoStatusCode:200", "Content length:0",
                             "ERROR!Before download dwFileSize == dwToatlSize,exit"]),
        ("/s/close-5000", ["Http QueryInfoStatusCode:200", "Content length:0",
                           "ERROR!Before download dwFileSize == dwToatlSize,exit"]),
        ("/s/cut-5000", ["Http QueryInfoStatusCode:200", "Content length:5000"]),
        # A client reads no more than announced: the file is whole, but it is no build of ours.
        ("/s/long-5000", ["Http QueryInfoStatusCode:200", "Content length:5000",
                          "Finish download,file size=5000",
                          "Finish download,file md5=" + md5(demo.pattern(5000)),
                          "Refused update: the download is not a build of the launcher (no version information)"]),
        ("/s/redirect-bytes-3000", ["Http QueryInfoStatusCode:200", "Content length:3000",
                                    "Finish download,file size=3000",
                                    "Finish download,file md5=" + md5(demo.pattern(3000)),
                                    "Refused update: the download is not a build of the launcher (no version information)"]),
    ]
    for path, tail in downloads:
        scenario, url = answer_case(path)
        cases.append((scenario, head(url) + ["ExcuUpdate,URL=" + url] + tail))
    # Off loopback, and a loopback look-alike that address parsers send to the resolver as a name.
    for offsite in ["http://192.0.2.1/vorlund.exe", f"http://127.0.0.08:{PORT}/s/bytes-3000"]:
        cases.append(("answer-" + urllib.parse.quote(offsite, safe=""),
                      head(offsite) + ["ExcuUpdate,URL=" + offsite,
                                       "Refused download: only https or a loopback address may be used"]))

    for scenario, expected in cases:
        reset()
        (APPDATA / "cache").mkdir(parents=True, exist_ok=True)
        DOWNLOAD.write_bytes(b"left over from an earlier attempt")
        set_scenario(scenario)
        done = run(INSTALL)
        messages = log_messages()
        check(f"answer {scenario[:60]}: exit 0 and the log lines", done.returncode == 0 and messages == expected,
              f"exit {done.returncode}, log {messages!r}, expected {expected!r}")
    # The cut-short body leaves its incomplete file; every run began by removing the old one.
    reset()
    scenario, _ = answer_case("/s/cut-5000")
    set_scenario(scenario)
    run(INSTALL)
    check("a body cut short stays incomplete in the cache, and never under the download's name",
          PART.exists() and PART.stat().st_size < 5000 and not DOWNLOAD.exists())


def remove_version_resource(path):
    """Makes a Windows program's version resource unfindable, as in a build without one: its
    type entry in the resource directory gets a number no type has, keeping the ids in order."""
    data = bytearray(path.read_bytes())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(sections):
        entry = table + 40 * i
        if data[entry:entry + 8].rstrip(b"\0") == b".rsrc":
            root = struct.unpack_from("<I", data, entry + 20)[0]
            named, ids = struct.unpack_from("<HH", data, root + 12)
            # The version type (16) gets an id no resource type has, where the ids stay in order
            # (the system looks them up in order): the next one up when it is free, else the last.
            for k in range(named, named + ids):
                if struct.unpack_from("<I", data, root + 16 + 8 * k)[0] != 16:
                    continue
                following = struct.unpack_from("<I", data, root + 16 + 8 * (k + 1))[0] if k + 1 < named + ids else None
                if following is not None and following <= 17:
                    return False
                struct.pack_into("<I", data, root + 16 + 8 * k, 17 if following is not None else 0x7FFF)
                path.write_bytes(bytes(data))
                return True
    return False


def check_version_text_with_spaces():
    """A build without version information asks with "None VerSion Supprot": the request is sent
    and the service reads that very text."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-noversion-"))
    stripped = folder / ("update_check" + EXE)
    shutil.copyfile(INSTALLED, stripped)
    if WINDOWS:
        removed = remove_version_resource(stripped)
    else:
        objcopy = subprocess.run(["objcopy", "--remove-section=.vorlund_version", str(stripped)])
        removed = objcopy.returncode == 0
    version = file_info("version", stripped)
    check("a copy without version information", removed and version == "None VerSion Supprot",
          f"removed {removed}, version {version!r}")
    reset(stripped)
    set_scenario("echo-version")
    done = run(INSTALL)
    text = "None VerSion Supprot"
    expected = [version_url().replace("v=1.0.0.1", "v=" + text), "Http QueryInfoStatusCode:200",
                "Server response check version msg:-1 v=" + text] + NO
    messages = log_messages()
    check("a version text with spaces reaches the service as it was built",
          done.returncode == 0 and messages == expected, f"log {messages!r}\n     expected {expected!r}")
    shutil.rmtree(folder, ignore_errors=True)


def check_unreachable_service(server):
    """Nothing answers at the service's address: the connect time-out ends the wait."""
    stop(server)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", PORT))
    listener.listen(0)
    fillers = []
    for _ in range(16):
        s = socket.socket()
        s.settimeout(0.3)
        try:
            s.connect(("127.0.0.1", PORT))
        except OSError:
            s.close()
            break
        fillers.append(s)
    reset()
    began = time.time()
    done = run(INSTALL, timeout=120)
    took = time.time() - began
    messages = log_messages()
    print(f"     the unanswered version request ended after {took:.1f} s")
    ok = (done.returncode == 0 and len(messages) == 6 and messages[0] == version_url()
          and messages[1] == "Try Download File Exception" and messages[2] != ""
          and messages[3:] == ["Server response check version msg:"] + NO)
    check("an address that never answers: the error's two lines, then no update", ok, repr(messages))
    for s in fillers:
        s.close()
    listener.close()


def check_whole_chain(scenario, installed=INSTALLED, update_file=UPDATE, label="chain", fresh=True,
                      status="200"):
    """The whole chain with no display: the new build is handed over and started, cannot open its
    window and ends at once, so the kept build is put back and started; it asks the service again
    and does not try the same release."""
    update = pathlib.Path(update_file).read_bytes()
    if fresh:
        reset(installed)
    else:
        (DATA / "res" / "update.log").unlink(missing_ok=True)
    before = INSTALL.read_bytes()
    set_scenario(scenario)
    done = run(INSTALL)
    finished = wait_for(lambda: log_messages()[-1:] == [NOT_AGAIN])
    url = f"http://127.0.0.1:{PORT}/files/vorlund-1.0.0.2{EXE}"
    answer = url + ("\n" if scenario == "update-newline" else "")
    expected = head(answer) + [
        "ExcuUpdate,URL=" + answer,
        f"Http QueryInfoStatusCode:{status}",
        f"Content length:{len(update)}",
        f"Finish download,file size={len(update)}",
        "Finish download,file md5=" + md5(update),
        "Finish download,current file md5=" + md5(update),
        "Update success.Current Version:1.0.0.2",
        SEP,
        ROLLBACK_LINE,
    ] + head(answer) + [NOT_AGAIN]
    messages = log_messages()
    check(f"{label} ({scenario}): the installed copy ends with 0 after starting the download",
          done.returncode == 0 and finished, f"exit {done.returncode}, log {messages!r}")
    check(f"{label} ({scenario}): every log line in order, the rollback's and the next run's too",
          messages == expected, f"log {messages!r}\n     expected {expected!r}")
    check(f"{label} ({scenario}): the previous build is back, nothing is kept or on trial",
          INSTALL.read_bytes() == before and not KEPT.exists() and not TRIAL.exists()
          and ROLLED_BACK.exists(), f"version {file_info('version', INSTALL)!r}")
    check(f"{label} ({scenario}): no resume record stays", not RECORD.exists())
    # The new build that the hand-over started inherits the standard error of the chain, and
    # so says there which role it plays (it is started with no command line: the launcher).
    said = done.stderr.decode(errors="replace")
    check(f"{label} ({scenario}): the hand-over started the installed copy as a launcher",
          LAUNCHER_SAID in said, f"stderr {said!r}")


def check_good_build(display):
    """With a display the new build shows its login window: it stays, the replaced build is kept
    beside it, and the next start is the new build."""
    update = pathlib.Path(UPDATE).read_bytes()
    reset()
    ROLLED_BACK.write_text("an address from an earlier release")
    set_scenario("update")
    command = ([WINE_RUN] if WINDOWS else []) + [str(INSTALL)]
    said = tempfile.TemporaryFile()
    # No accessibility bus: it would outlive the launcher the test ends.
    chain = subprocess.Popen(command, env=dict(ENV, DISPLAY=display, NO_AT_BRIDGE="1"), stdout=subprocess.DEVNULL,
                             stderr=said, start_new_session=True)
    try:
        shown = wait_for(lambda: SEP in log_messages() and INSTALL.read_bytes() == update
                         and not TRIAL.exists(), 120)
        time.sleep(2)
        messages = log_messages()
        check("good build: it showed its login window and stays, without a rollback",
              # (its own update run may add lines once its login page loads from a demo site)
              shown and "Update success.Current Version:1.0.0.2" in messages
              and not any("rolled back" in m for m in messages),
              f"log {messages!r}, trial {TRIAL.exists()}, stderr {said.seek(0) or said.read()[-2000:]!r}")
        check("good build: the kept build is the previous one",
              KEPT.exists() and KEPT.read_bytes() == pathlib.Path(INSTALLED).read_bytes())
        check("good build: an announcement of another release forgets the rolled-back one",
              not ROLLED_BACK.exists())
    finally:
        if WINDOWS:
            subprocess.run(["wineserver", "-k"], env=ENV)
            subprocess.run(["wineserver", "-w"], env=ENV)
            subprocess.run(["bash", str(REPO / "tools" / "wine-prefix.sh")], env=ENV)
        else:
            try:
                os.killpg(chain.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        chain.wait()
    done = run(INSTALL)
    check("good build: the next start is the new build, and the kept one stays",
          LAUNCHER_SAID in done.stderr.decode(errors="replace") and INSTALL.read_bytes() == update
          and KEPT.read_bytes() == pathlib.Path(INSTALLED).read_bytes())


def start_display():
    """An X display of this test's own (Xvfb), for the good build's login window. The number is
    one with neither a lock file nor a socket: Xvfb's own choice (-displayfd) skips only locked
    numbers and fails on a socket that a server ended earlier left behind. Another server may
    take the number at the same moment: a display that does not answer is given up and another
    started."""
    tried = set()
    for _ in range(5):
        number = next(n for n in range(40, 1000) if n not in tried and not os.path.exists(f"/tmp/.X{n}-lock")
                      and not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        tried.add(number)
        display = f":{number}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while xvfb.poll() is None and time.monotonic() < end:
            if subprocess.run(["xdpyinfo", "-display", display], capture_output=True).returncode == 0:
                return xvfb, display
            time.sleep(0.1)
        xvfb.terminate()
        xvfb.wait()
    raise RuntimeError("no X display could be started")


def check_resume():
    """A download cut at a given byte: taken up again with Range in the same run; given up after
    the retries, and then continued by the next start; started over when the file changed."""
    update = pathlib.Path(UPDATE).read_bytes()
    size, cut = len(update), len(update) // 2 + 1234
    path = f"/files/vorlund-1.0.0.2{EXE}"
    whole = f"{path} range=- if-range=- -> 200"

    def ranged(status, etag=r'"[0-9a-f]{20}"'):
        return re.compile(re.escape(f"{path} range=bytes={cut}-{size} if-range=") + etag + f" -> {status}")

    def requests_match(expected):
        lines = control("requests").splitlines()
        ok = len(lines) == len(expected) and all(
            line == e if isinstance(e, str) else e.fullmatch(line) for line, e in zip(lines, expected))
        return ok, lines

    control("requests")
    control(f"cut?at={cut}&times=1")
    check_whole_chain("update", label=f"cut once at byte {cut}")
    ok, lines = requests_match([whole, ranged(206)])
    check("cut once: the same run asked for the rest with Range and If-Range", ok, repr(lines))

    # Cut on the first transfer and on each of the three retries: the run gives up, the partial
    # file and its record stay; the next start asks for the rest.
    reset()
    control(f"cut?at={cut}&times=4")
    url = f"http://127.0.0.1:{PORT}{path}"
    set_scenario("update")
    done = run(INSTALL)
    messages = log_messages()
    expected = head(url) + ["ExcuUpdate,URL=" + url, "Http QueryInfoStatusCode:200", f"Content length:{size}"]
    check("cut four times: the run gives up with the lines of a body cut short",
          done.returncode == 0 and messages == expected, f"exit {done.returncode}, log {messages!r}")
    partial_ok = PART.exists() and PART.read_bytes() == update[:cut] and RECORD.exists() and not DOWNLOAD.exists()
    record = RECORD.read_text() if RECORD.exists() else ""
    check("cut four times: the partial file and its record stay in the cache",
          partial_ok and f"size={size}\n" in record and f"url={url}\n" in record,
          f"partial {PART.stat().st_size if PART.exists() else None}, record {record!r}")
    ok, lines = requests_match([whole] + [ranged(206)] * 3)
    check("cut four times: three retries, each with Range", ok, repr(lines))
    etag = re.search(r"etag=(.*)\n", record).group(1) if "etag=" in record else "?"
    check_whole_chain("update", label="the next start", fresh=False, status="206")
    ok, lines = requests_match([ranged(206, re.escape(etag))])
    check("the next start asked only for the rest", ok, repr(lines))

    # The same, but the file on the server changed meanwhile: If-Range gets it whole.
    reset()
    control(f"cut?at={cut}&times=4")
    set_scenario("update")
    run(INSTALL)
    control("requests")
    control("validator?salt=rebuilt")
    try:
        check_whole_chain("update", label="a changed file", fresh=False)
        ok, lines = requests_match([ranged(200)])
        check("a changed file: the whole file came with 200 and was taken from byte 0", ok, repr(lines))
    finally:
        control("validator?salt=")


def check_signed_chain(files):
    """(Linux) Signed builds: the chain runs as before when the update is signed with the installed
    copy's key; one signed with another key is refused and the installed copy stays."""
    tool = str(REPO / "tools" / "sign_build.py")
    work = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-keys-"))
    served = files / ("vorlund-1.0.0.2" + EXE)

    def signed(source, key, name):
        target = work / name
        shutil.copyfile(source, target)
        subprocess.run([tool, "sign", "--key", str(key), str(target)], check=True, capture_output=True)
        return target

    try:
        ours, theirs = work / "ours.key", work / "theirs.key"
        for key in (ours, theirs):
            subprocess.run([tool, "keygen", str(key)], check=True, capture_output=True)
        installed = signed(INSTALLED, ours, "installed")
        shutil.copyfile(signed(UPDATE, ours, "update"), served)
        check_whole_chain("update", installed, served, "signed chain")
        shutil.copyfile(signed(UPDATE, theirs, "foreign"), served)
        reset(installed)
        set_scenario("update")
        done = run(INSTALL)
        messages = log_messages()
        check("signed chain: an update signed with another key is refused and the copy stays",
              done.returncode == 0 and messages[-1:] == ["Refused update: the download is signed by another signer"]
              and INSTALL.read_bytes() == installed.read_bytes(), f"exit {done.returncode}, log {messages!r}")
    finally:
        shutil.copyfile(UPDATE, served)
        shutil.rmtree(work, ignore_errors=True)


def check_hand_over_refusals():
    cases = [
        ("a target outside the data folder", "-d " + ("C:\\users\\other\\vorlund.exe" if WINDOWS else "/var/tmp/elsewhere/vorlund")),
        ("an empty target", "-dx"),
        ("a target that is the data folder itself", "-d " + (install_target_text().rsplit("\\", 1)[0] + "\\" if WINDOWS else str(DATA) + "/")),
    ]
    denied = "5" if WINDOWS else "13"
    for name, line in cases:
        reset()
        before = INSTALL.read_bytes()
        done = start_with_command_line(UPDATE, line)
        messages = log_messages()
        err = done.stderr.decode(errors="replace")
        check(f"hand-over refuses {name}",
              messages == [f"Update failure.Error Code:{denied}", SEP] and INSTALL.read_bytes() == before
              and LAUNCHER_SAID in err,
              f"log {messages!r}, stderr {err!r}")
    # A program whose length and digest are not those the download recorded beside it.
    reset()
    DOWNLOAD.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(UPDATE, DOWNLOAD)
    DOWNLOAD.chmod(0o755)
    size = DOWNLOAD.stat().st_size
    (DOWNLOAD.parent / "ktrwmtmp.exe.checked").write_text(f"size={size}\nmd5={'0' * 32}\n")
    before = INSTALL.read_bytes()
    done = start_with_command_line(DOWNLOAD, "-d " + install_target_text())
    messages = log_messages()
    check("hand-over refuses a program that is not the download that was checked",
          messages == ["Update failure: this program is not the download that was checked (its size or digest "
                       "differs)", SEP] and INSTALL.read_bytes() == before and not KEPT.exists(),
          f"log {messages!r}")
    reset()
    done = start_with_command_line(UPDATE, "-d")
    check("\"-d\" alone logs nothing and goes on as a launcher",
          log_messages() == [] and LAUNCHER_SAID in done.stderr.decode(errors="replace"))


def check_kill_midway():
    """However early the hand-over is killed, the installed copy is the old one or the new one,
    never a mixture."""
    old = md5(pathlib.Path(INSTALLED).read_bytes())
    new = md5(pathlib.Path(UPDATE).read_bytes())
    seen = set()
    bad = []
    for delay in [0.0, 0.005, 0.01, 0.02, 0.03, 0.05, 0.08, 0.12, 0.2, 0.3, 0.5, 0.8]:
        reset()
        if WINDOWS:
            command = [WINE_RUN, SPAWN, str(UPDATE), "-d", install_target_text()]
        else:
            command = [str(UPDATE), "-d", str(INSTALL)]
        process = subprocess.Popen(command, env=ENV, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(delay)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
        if WINDOWS:
            # End a hand-over still running inside Wine, and wait until it is gone.
            subprocess.run(["wineserver", "-k"], env=ENV)
            subprocess.run(["wineserver", "-w"], env=ENV)
            subprocess.run(["bash", str(REPO / "tools" / "wine-prefix.sh")], env=ENV)
        digest = md5(INSTALL.read_bytes()) if INSTALL.exists() else "missing"
        seen.add("old" if digest == old else "new" if digest == new else digest if digest == "missing" else "broken")
        if digest not in (old, new):
            bad.append(delay)
    print(f"     installed copy after a kill: {sorted(seen)}")
    check("a hand-over killed midway leaves a whole installed copy", not bad, f"broken after delays {bad}")


SKIPPED = "Update skipped: another launcher is updating this install"


def launcher_command(program):
    return ([WINE_RUN] if WINDOWS else []) + [str(program)]


def end_processes(processes):
    """Ends the launchers a case started, with everything they started."""
    if WINDOWS:
        subprocess.run(["wineserver", "-k"], env=ENV)
        subprocess.run(["wineserver", "-w"], env=ENV)
        subprocess.run(["bash", str(REPO / "tools" / "wine-prefix.sh")], env=ENV)
    for process in processes:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def hand_over_processes():
    """The processes that run the hand-over, found by their command lines: the download's path and
    "-d" on Linux; under Wine the command line the launcher gave, which begins with "-d"."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            args = (entry / "cmdline").read_bytes().lower().split(b"\0")
        except OSError:
            continue
        if (args[0] == b"-d" and len(args) > 1) or (args[0].endswith(b"ktrwmtmp.exe") and args[1:2] == [b"-d"]):
            found.append(int(entry.name))
    return found


def not_executable(source, target):
    """A copy of a program that the system refuses to start: its header names another processor."""
    data = bytearray(pathlib.Path(source).read_bytes())
    if WINDOWS:
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        struct.pack_into("<H", data, pe + 4, 0x01C4)  # ARM Thumb-2
    else:
        struct.pack_into("<H", data, 18, 0x00B7)  # AArch64
    target.write_bytes(bytes(data))


def check_broken_releases(files):
    """A release whose build cannot run any code of its own: the launcher that downloaded it goes
    on in the same start with the rollback line, keeps its installed copy, and the next start does
    not fetch that release again."""
    served = files / ("vorlund-1.0.0.2" + EXE)
    broken = pathlib.Path(BROKEN)
    url = f"http://127.0.0.1:{PORT}/files/vorlund-1.0.0.2{EXE}"
    cases = [
        ("exits at once", "broken_exit", "ended before its hand-over began (exit code 1)"),
        ("crashes", "broken_crash",
         "ended before its hand-over began (" + ("exit code 0xC0000005" if WINDOWS else "signal 11") + ")"),
        ("cannot be executed here", None, "could not be started (error " + ("193)" if WINDOWS else "8)")),
        ("needs a library that is missing", "broken_library",
         "ended before its hand-over began (exit code " + ("0xC0000135)" if WINDOWS else "127)")),
    ]
    try:
        for name, fixture, reason in cases:
            if fixture:
                shutil.copyfile(broken / (fixture + EXE), served)
            else:
                not_executable(broken / ("broken_exit" + EXE), served)
            release = served.read_bytes()
            reset()
            set_scenario("update")
            began = time.time()
            done = run(INSTALL)
            took = time.time() - began
            messages = log_messages()
            expected = head(url) + ["ExcuUpdate,URL=" + url, "Http QueryInfoStatusCode:200",
                                    f"Content length:{len(release)}", f"Finish download,file size={len(release)}",
                                    "Finish download,file md5=" + md5(release)]
            last = messages[-1] if messages else ""
            print(f"     a release that {name}: the launcher went on after {took:.1f} s: {last!r}")
            ok = (done.returncode == 0 and messages[:-1] == expected
                  and last == "Update rolled back: the new build " + reason)
            check(f"a release that {name}: the same start goes on, with the rollback line", ok,
                  f"exit {done.returncode}, log {messages!r}")
            check(f"a release that {name}: the installed copy stays, the release is remembered as failed",
                  INSTALL.read_bytes() == pathlib.Path(INSTALLED).read_bytes() and not KEPT.exists()
                  and not TRIAL.exists() and ROLLED_BACK.exists())
            control("requests")
            done = run(INSTALL)
            asked = control("requests")
            check(f"a release that {name}: the next start does not fetch it again",
                  done.returncode == 0 and log_messages()[-1:] == [NOT_AGAIN] and asked == "",
                  f"log {log_messages()!r}, downloads {asked!r}")
    finally:
        shutil.copyfile(UPDATE, served)


def check_several_launchers(display):
    """Two launchers started 2 s apart during a paced download, and a third the moment the
    hand-over process appears: one download, one hand-over, the release installed whole. The third
    finds the hand-over under way and skips its run, or starts as the new build once the hand-over
    has put it in place and finds it up to date: both are right, as long as no launcher asks for the
    release as the old build again."""
    update = pathlib.Path(UPDATE).read_bytes()
    url = f"http://127.0.0.1:{PORT}/files/vorlund-1.0.0.2{EXE}"
    reset()
    set_scenario("update")
    control(f"pace?rate={len(update) // 6}&delay=0")
    env = dict(ENV, DISPLAY=display, NO_AT_BRIDGE="1")
    launchers = []

    def start():
        launchers.append(subprocess.Popen(launcher_command(INSTALL), env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True))

    try:
        start()
        time.sleep(2)
        start()
        appeared = wait_for(hand_over_processes, 90)
        start()
        control("pace?rate=0&delay=0")
        installed = wait_for(lambda: SEP in log_messages() and INSTALL.read_bytes() == update
                             and not TRIAL.exists() and len(log_messages()) > 0, 120)
        # Time for every run to leave its first line: the second launcher's skip, and the third's
        # and the new build's (started by the hand-over) skip or question as 1.0.0.2. A new build
        # asks only once its login page has loaded, which under Wine may take longer than this.
        def later_runs():
            return [m for m in log_messages() if m == SKIPPED or m.endswith("&v=1.0.0.2")]
        wait_for(lambda: len(later_runs()) >= 3, 30)
        messages = log_messages()
        ours = [m for m in messages if url in m]
        digests = [m for m in messages if m.startswith("Finish download,") and "md5=" in m]
        check("several launchers: a hand-over process appeared during the run", appeared)
        check("several launchers: the installed copy is byte for byte the release, without a rollback",
              installed and INSTALL.read_bytes() == update and not any("rolled back" in m for m in messages),
              f"log {messages!r}")
        check("several launchers: every digest line names the release",
              len(digests) >= 2 and all(m.endswith("md5=" + md5(update)) for m in digests), repr(digests))
        check("several launchers: one download, one hand-over; the second skipped its run, no launcher "
              "asked as the old build again",
              sum(m.startswith("ExcuUpdate,URL=") for m in ours) == 1
              and messages.count("Update success.Current Version:1.0.0.2") == 1 and messages.count(SKIPPED) >= 1
              and sum(m.endswith("&v=1.0.0.1") for m in messages) == 1,
              f"log {messages!r}")
    finally:
        control("pace?rate=0&delay=0")
        end_processes(launchers)


def check_killed_download():
    """A launcher killed during its download leaves no lock behind: the next start takes the lock
    and asks only for the rest."""
    update = pathlib.Path(UPDATE).read_bytes()
    reset()
    set_scenario("update")
    control(f"pace?rate={len(update) // 8}&delay=0")
    launcher = subprocess.Popen(launcher_command(INSTALL), env=ENV, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    grown = wait_for(lambda: PART.exists() and PART.stat().st_size > len(update) // 4 and RECORD.exists(), 60)
    end_processes([launcher])
    control("pace?rate=0&delay=0")
    kept = PART.stat().st_size if PART.exists() else 0
    check("a launcher killed during its download leaves its partial file and record", grown and kept > 0)
    control("requests")
    check_whole_chain("update", label="the start after a killed download", fresh=False, status="206")
    asked = control("requests").splitlines()
    check("the start after a killed download took the lock and asked for the rest",
          len(asked) == 1 and f"range=bytes={kept}-{len(update)}" in asked[0] and asked[0].endswith("206"),
          repr(asked))


def check_beside_running_launcher(display, files):
    """A hand-over while another launcher runs from the install path: the installed build is moved
    aside, not overwritten; the new build takes its place and the running launcher keeps running."""
    served = files / ("vorlund-1.0.0.2" + EXE)
    update = pathlib.Path(UPDATE).read_bytes()
    # The same program with other bytes at its end: the installed copy shows which one it is.
    release = update + b"\0" * 4096
    served.write_bytes(release)
    env = dict(ENV, DISPLAY=display, NO_AT_BRIDGE="1")
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-starter-", dir="/var/tmp"))
    # The launcher that finds the release runs from elsewhere under the installed copy's name.
    starter = folder / ("vorlund" + EXE)
    shutil.copyfile(INSTALLED, starter)
    starter.chmod(0o755)
    reset(UPDATE)
    processes = []
    try:
        processes.append(subprocess.Popen(launcher_command(INSTALL), env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True))
        time.sleep(3)
        set_scenario("update")
        processes.append(subprocess.Popen(launcher_command(starter), env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True))
        done = wait_for(lambda: SEP in log_messages() and not TRIAL.exists(), 120)
        time.sleep(2)
        messages = log_messages()
        check("beside a running launcher: the hand-over puts the new build in the install path",
              done and INSTALL.read_bytes() == release and "Update success.Current Version:1.0.0.2" in messages
              and not any("failure" in m or "rolled back" in m for m in messages), f"log {messages!r}")
        check("beside a running launcher: the replaced build is kept, and the launcher keeps running",
              KEPT.exists() and KEPT.read_bytes() == update and processes[0].poll() is None)
    finally:
        end_processes(processes)
        served.write_bytes(update)
        shutil.rmtree(folder, ignore_errors=True)


def start_server(files):
    state = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-site-"))
    linux_port, windows_port = (0, PORT) if WINDOWS else (PORT, 0)
    subprocess.run([sys.executable, str(REPO / "tools" / "demo-site" / "server.py"), "--background",
                    "--pid-file", str(state / "pid"), "--site-port", "0",
                    "--version-port-linux", str(linux_port), "--version-port-windows", str(windows_port),
                    "--files-dir", str(files), "--update-file", "vorlund-1.0.0.2" + EXE], check=True)
    return state


def stop(state):
    if state and (state / "pid").exists():
        subprocess.run([sys.executable, str(REPO / "tools" / "demo-site" / "server.py"),
                        "--stop", str(state / "pid")])
        (state / "pid").unlink()
        time.sleep(0.3)


def main():
    files = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-files-"))
    shutil.copyfile(UPDATE, files / ("vorlund-1.0.0.2" + EXE))
    server = start_server(files)
    try:
        check_version_and_download_answers()
        check_version_text_with_spaces()
        check_whole_chain("update")
        check_whole_chain("update-newline")
        check_resume()
        xvfb, display = start_display()
        try:
            check_good_build(display)
            check_several_launchers(display)
            check_beside_running_launcher(display, files)
        finally:
            xvfb.terminate()
            xvfb.wait()
        if not WINDOWS:
            check_signed_chain(files)
        check_broken_releases(files)
        check_killed_download()
        check_hand_over_refusals()
        check_kill_midway()
        check_unreachable_service(server)
    finally:
        stop(server)
        shutil.rmtree(files, ignore_errors=True)
        if not WINDOWS:
            shutil.rmtree(home, ignore_errors=True)
    print(f"{results.count(True)} passed, {results.count(False)} failed")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
