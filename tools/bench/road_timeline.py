#!/usr/bin/env python3
"""Prints the launcher's timeline on the login road: the medians over the runs of the moments its
debug output marked (VORLUND_TIMELINE=1 lines "vorlund timeline <epoch s> <event>") and of the
moments the benchmark saw, each in seconds after the process was started, and after Enter was
pressed for what follows Enter. An event is named by its text without the query of an address;
the first of each name in a run counts.

usage: road_timeline.py RUN_FILE...   (each RUN_FILE: "<log> <start s> <login s> <entered s> <game s>")"""
import re
import statistics
import sys

MARK = re.compile(r"^vorlund timeline (\d+\.\d+) (.*)$")


def name_of(event):
    return re.sub(r"\?\S*", "", event)[:80]


def main():
    order, seen = [], {}
    for run_file in sys.argv[1:]:
        log, start, login, entered, game = open(run_file).read().split()
        start, entered = float(start), float(entered)
        marks = [("(bench) process started", start)]
        try:
            lines = open(log, errors="replace").read().splitlines()
        except OSError:
            lines = []
        for line in lines:
            m = MARK.match(line.strip())
            if m:
                marks.append((name_of(m.group(2)), float(m.group(1))))
        if login != "-":
            marks.append(("(bench) login page shown", start + float(login)))
        marks.append(("(bench) Enter pressed", entered))
        if game != "-":
            marks.append(("(bench) game page shown", entered + float(game)))
        taken = set()
        for name, at in marks:
            if name in taken:
                continue
            taken.add(name)
            if name not in seen:
                seen[name] = []
                order.append(name)
            seen[name].append((at - start, at - entered))
    rows = sorted(order, key=lambda n: statistics.median(s for s, _ in seen[n]))
    print("  launcher timeline (medians of %d runs; s after start / s after Enter):" % len(sys.argv[1:]))
    for name in rows:
        from_start = statistics.median(s for s, _ in seen[name])
        from_enter = statistics.median(e for _, e in seen[name])
        after = "%+7.3f" % from_enter if from_enter >= -0.0005 else "       "
        print("    %7.3f  %s  %s%s" % (from_start, after, name, "" if len(seen[name]) == len(sys.argv[1:]) else
                                         " (in %d runs)" % len(seen[name])))


main()
