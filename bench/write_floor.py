#!/usr/bin/env python3
"""Times qb gen on a large tree against dd writing as many bytes.

The output of a public-deps tree grows with the square of its libraries
(each target lists its transitive libraries), so on a large one gen is
mostly writing. This measures how far it is from the disk's floor: for each
binary of --qb, gen into a fresh build directory at the default thread count
and at --threads=8 (wall time and peak resident memory from /usr/bin/time
-v, median of --rounds runs), the bytes it wrote, and dd writing the same
number of bytes to the same disk, with conv=fsync and without.

Each output is deleted before the next run, so at most one exists at a
time (a 16,000-library tree of make_tree.py's default sizes writes
about 1.5 GB).

Usage: write_floor.py --qb PATH [--qb PATH...] [--tree DIR | --work DIR
                      --libs N] [--shape public] [--rounds R]
"""
import argparse
import os
import shutil
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from compare import default_threads, make, time_v  # noqa: E402
from timing import ms, run  # noqa: E402

OUT = "out_write_floor"


def output_bytes(root):
    """The bytes of every file under `root`."""
    total = 0
    for directory, _, files in os.walk(root):
        for name in files:
            total += os.path.getsize(os.path.join(directory, name))
    return total


def time_gen(qb, tree, threads, rounds):
    """Median wall seconds, max peak kilobytes and bytes of fresh gens."""
    out = os.path.join(tree, OUT)
    cmd = [qb, "gen", OUT, "-q"]
    if threads:
        cmd.append("--threads=%d" % threads)
    runs = []
    written = 0
    for _ in range(rounds):
        shutil.rmtree(out, ignore_errors=True)
        runs.append(time_v(cmd, tree))
        written = output_bytes(out)
    shutil.rmtree(out, ignore_errors=True)
    return (statistics.median(r[0] for r in runs), max(r[1] for r in runs),
            written)


def time_dd(tree, megabytes, fsync, rounds):
    """Median wall seconds of dd writing `megabytes` into `tree`."""
    target = os.path.join(tree, "write_floor_dd.bin")
    cmd = ["dd", "if=/dev/zero", "of=" + target, "bs=1M",
           "count=%d" % megabytes]
    if fsync:
        cmd.append("conv=fsync")
    times = []
    for _ in range(rounds):
        if os.path.exists(target):
            os.remove(target)
        times.append(run(cmd, tree))
    os.remove(target)
    return statistics.median(times)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", action="append", required=True,
                        help="a qb binary (repeat to compare several)")
    parser.add_argument("--tree", help="an existing tree to generate")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where a tree is made when --tree is not given")
    parser.add_argument("--libs", type=int, default=16000)
    parser.add_argument("--shape", default="public")
    parser.add_argument("--rounds", type=int, default=1)
    args = parser.parse_args(argv)

    tree = args.tree or make(args.work, args.libs, 10, 4, 20, args.shape)
    tree = os.path.abspath(tree)
    print("tree %s" % tree)
    default = default_threads()
    written = 0
    gens = []
    for qb in args.qb:
        for threads in (None, 8):
            seconds, rss, written = time_gen(qb, tree, threads, args.rounds)
            name = "%s gen %s" % (os.path.basename(qb),
                                  "--threads=8" if threads else
                                  "(default, about %d threads)" % default)
            gens.append((name, seconds))
            print("  %-50s %s  peak %8.1f MB  wrote %.2f GB" % (
                name, ms(seconds), rss / 1024.0, written / 1e9))

    megabytes = (written + (1 << 20) - 1) >> 20
    dd = time_dd(tree, megabytes, False, args.rounds)
    dd_sync = time_dd(tree, megabytes, True, args.rounds)
    print("  %-50s %s" % ("dd %d MB" % megabytes, ms(dd)))
    print("  %-50s %s" % ("dd %d MB conv=fsync" % megabytes, ms(dd_sync)))
    print("ratios (goal: gen at most 3 times dd):")
    for name, seconds in gens:
        print("  %-50s x%.2f of dd, x%.2f of dd conv=fsync" % (
            name, seconds / dd, seconds / dd_sync))


if __name__ == "__main__":
    main(sys.argv[1:])
