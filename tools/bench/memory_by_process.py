#!/usr/bin/env python3
"""Prints, for one program's roads, the medians of each of its processes' memory on the game
page: the program itself, its web, network and other helper processes, named as the system
names them.

usage: memory_by_process.py LABEL EACH_FILE...   (each file: tree_memory.py --each output)"""
import statistics
import sys


def main():
    label, files = sys.argv[1], sys.argv[2:]
    by_name, order = {}, []
    for path in files:
        try:
            lines = open(path).read().splitlines()
        except OSError:
            continue
        road = {}  # processes of one name are summed within a road
        for line in lines:
            parts = line.split()
            if len(parts) != 3:
                continue
            rss, pss = road.get(parts[0], (0, 0))
            road[parts[0]] = (rss + int(parts[1]), pss + int(parts[2]))
        for name, figures in road.items():
            if name not in by_name:
                by_name[name] = []
                order.append(name)
            by_name[name].append(figures)
    cells = ["%s %d / %d" % (name, statistics.median(r for r, _ in by_name[name]),
                             statistics.median(p for _, p in by_name[name])) for name in order]
    print("  %-12s game page RSS / PSS KiB by process (medians): %s" % (label, ", ".join(cells)))


main()
