"""The black-box scripts' checks: one line per check, and a count with the exit code at the end."""
import sys
import time

passed = failed = 0


def check(ok, what, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok   {what}")
    else:
        failed += 1
        print(f"FAIL {what} {detail}")
    sys.stdout.flush()


def finish():
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


def wait_until(condition, timeout):
    """True as soon as condition() is, False when `timeout` seconds pass first."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


def skip_without_display():
    """Ends a test that opens windows with ctest's skip code when no X display is set."""
    import os
    if not os.environ.get("DISPLAY"):
        print("no X display (./test starts one): skipped")
        sys.exit(77)
