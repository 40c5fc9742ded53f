#!/usr/bin/env python3
"""Prints "<CPU ticks> <processes>": user plus system time, in clock ticks, summed over a process
and all its descendants (a web view's web, network and GPU processes are children of the program
that shows it). Ticks per second: os.sysconf("SC_CLK_TCK").

usage: tree_cpu.py PID"""
import os
import pathlib
import sys

from tree_memory import tree

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def process_ticks(pid):
    """utime + stime of one process, 0 when it is gone or its stat cannot be read."""
    try:
        fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        # After the name: state is field 3, utime field 14 and stime field 15 of proc(5).
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return 0


def tree_ticks(pid):
    """(ticks, processes) of the tree under pid."""
    pids = tree(pid)
    return sum(process_ticks(p) for p in pids), len(pids)


if __name__ == "__main__":
    print(*tree_ticks(int(sys.argv[1])))
