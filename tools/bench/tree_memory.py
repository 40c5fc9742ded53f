#!/usr/bin/env python3
"""Prints "<RSS KiB> <PSS KiB> <processes>" summed over a process and all its descendants (a web
view's web, network and GPU processes are children of the program that shows it). PSS shares
each library page among the processes that map it; RSS counts it in every one.

With --each, prints "<name> <RSS KiB> <PSS KiB>" for each process of the tree instead.

usage: tree_memory.py [--each] PID"""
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


def tree(pid):
    """pid and all its descendants."""
    by_parent, todo, found = children(), [pid], []
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(by_parent.get(pid, []))
    return found


def name(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip().replace(" ", "_") or "?"
    except OSError:
        return "?"


def main():
    each = sys.argv[1] == "--each"
    tree_pids = tree(int(sys.argv[-1]))
    if each:
        for pid in tree_pids:
            print(name(pid), field(f"/proc/{pid}/status", "VmRSS"), field(f"/proc/{pid}/smaps_rollup", "Pss"))
        return
    rss = sum(field(f"/proc/{pid}/status", "VmRSS") for pid in tree_pids)
    pss = sum(field(f"/proc/{pid}/smaps_rollup", "Pss") for pid in tree_pids)
    print(rss, pss, len(tree_pids))


if __name__ == "__main__":
    main()
