#!/usr/bin/env python3
"""Prints "<RSS KiB> <PSS KiB> <processes>" summed over a process and all its descendants (a web
view's web, network and GPU processes are children of the program that shows it). PSS shares
each library page among the processes that map it; RSS counts it in every one.

usage: tree_memory.py PID"""
import pathlib
import sys


def children():
    by_parent = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        by_parent.setdefault(int(fields[1]), []).append(int(stat.parent.name))
    return by_parent


def field(path, name):
    try:
        for line in pathlib.Path(path).read_text().splitlines():
            if line.startswith(name + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    by_parent, todo, tree = children(), [int(sys.argv[1])], []
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(by_parent.get(pid, []))
    rss = sum(field(f"/proc/{pid}/status", "VmRSS") for pid in tree)
    pss = sum(field(f"/proc/{pid}/smaps_rollup", "Pss") for pid in tree)
    print(rss, pss, len(tree))


if __name__ == "__main__":
    main()
