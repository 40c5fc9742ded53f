#!/usr/bin/env python3
"""Which downloads the update run starts: a build of the launcher, and when the running launcher is
signed, only one signed by the same signer with a signature that verifies. Signers and signatures
are made here: on Windows Authenticode with openssl and osslsigncode, on Linux Ed25519 keys and
signatures with tools/sign_build.py.

usage: signature_test.py EDITION FILE_INFO RUNNING UPDATE"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[2]
EDITION, FILE_INFO, RUNNING, UPDATE = sys.argv[1:5]
WINDOWS = EDITION == "windows"
results = []


def check(name, ok, detail=""):
    results.append(bool(ok))
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f"\n     {detail}"), flush=True)


def verdict(download, running):
    command = ([str(REPO / "cmake" / "wine-run")] if WINDOWS else []) + [
        FILE_INFO, "trust", str(download), str(running)]
    done = subprocess.run(command, capture_output=True, timeout=60)
    return done.stdout.decode().strip() or f"(nothing; exit {done.returncode}; {done.stderr.decode()[-300:]!r})"


def make_signer(folder, name):
    key, cert = folder / f"{name}.key", folder / f"{name}.crt"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
                    "-subj", f"/CN={name}", "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True)
    return key, cert


def sign(source, target, signer):
    key, cert = signer
    subprocess.run(["osslsigncode", "sign", "-certs", str(cert), "-key", str(key), "-h", "sha256",
                    "-in", str(source), "-out", str(target)], check=True, capture_output=True)


SIGN_TOOL = str(REPO / "tools" / "sign_build.py")


def make_key(folder, name):
    key = folder / f"{name}.key"
    subprocess.run([SIGN_TOOL, "keygen", str(key)], check=True, capture_output=True)
    return key


def signer_key(build):
    shown = subprocess.run([SIGN_TOOL, "show", str(build)], check=True, capture_output=True)
    return bytes.fromhex(shown.stdout.decode().strip())


def sign_elf(source, target, key):
    shutil.copyfile(source, target)
    subprocess.run([SIGN_TOOL, "sign", "--key", str(key), str(target)], check=True, capture_output=True)


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-sign-"))
    try:
        text = work / "page.exe"
        text.write_bytes(b"<html>not a program</html>")
        common = [
            ("an unsigned launcher starts an unsigned build", UPDATE, RUNNING, "trusted"),
            ("a download that is no build is refused", text, RUNNING,
             "refused: the download is not a build of the launcher (no version information)"),
        ]
        for name, download, running, expected in common:
            got = verdict(download, running)
            check(name, got == expected, f"got {got!r}")
        if WINDOWS:
            ours, theirs = make_signer(work, "Halvex Test"), make_signer(work, "Somebody Else")
            signing = sign
        else:
            ours, theirs = make_key(work, "halvex-test"), make_key(work, "somebody-else")
            signing = sign_elf
        running_signed, good, foreign = work / "running.exe", work / "good.exe", work / "foreign.exe"
        signing(RUNNING, running_signed, ours)
        signing(UPDATE, good, ours)
        signing(UPDATE, foreign, theirs)
        tampered, resigned = work / "tampered.exe", work / "resigned.exe"
        data = bytearray(good.read_bytes())
        data[0x2000] ^= 0xFF  # inside the code, covered by the signature
        tampered.write_bytes(bytes(data))
        cases = [
            ("a signed launcher starts a build signed by its own signer", good, running_signed, "trusted"),
            ("an unsigned launcher starts a signed build", good, RUNNING, "trusted"),
            ("a signed launcher refuses an unsigned build", UPDATE, running_signed,
             "refused: the download is not signed"),
            ("a signed launcher refuses another signer", foreign, running_signed,
             "refused: the download is signed by another signer"),
            ("a signed launcher refuses a build changed after signing", tampered, running_signed,
             "refused: the download's signature does not verify"),
        ]
        if not WINDOWS:
            # Our key copied over another signer's key, with that signer's signature left in place.
            theirs_key, ours_key = signer_key(foreign), signer_key(running_signed)
            resigned.write_bytes(foreign.read_bytes().replace(theirs_key, ours_key))
            cases.append(("a signed launcher refuses its own key beside another signer's signature",
                          resigned, running_signed, "refused: the download's signature does not verify"))
        if WINDOWS:
            # The first signature check in a fresh prefix has once printed nothing under Wine while
            # it set up its certificate stores; the checked cases come after one such check.
            verdict(good, running_signed)
        for name, download, running, expected in cases:
            got = verdict(download, running)
            check(name, got.startswith(expected), f"got {got!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{results.count(True)} passed, {results.count(False)} failed")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
