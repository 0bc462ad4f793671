#!/usr/bin/env python3
"""Times qb gen against CMake and against Ninja's load of qb's output.

On a synthetic tree from make_tree.py it times, in one run and alternating
round by round so that a busy machine slows all of them alike:
  qb gen              (default thread count, into an existing build dir)
  qb gen --threads=1
  qb gen --threads=8
  cmake -G Ninja      (re-configuring an existing build dir; the one-time
                       compiler detection is left out)
  ninja -t targets all on qb's output (Ninja loading every file qb wrote)
and prints the medians with the ratios the goals are stated in. With
--growth it then reports how qb's time and peak memory (/usr/bin/time -v)
grow with the number of libraries.

Usage: compare.py --qb PATH [--work DIR] [--libs N] [--sources M] [--deps K]
                  [--executables E] [--rounds R] [--growth 500,2000,8000]
                  [--no-cmake]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tree  # noqa: E402


def make(work, libs, sources, deps, executables):
    """The tree for these sizes under `work`, made once and then reused."""
    root = os.path.join(work, "tree_%d_%d_%d_%d" % (libs, sources, deps,
                                                     executables))
    if not os.path.exists(os.path.join(root, "BUILD.qb")):
        make_tree.main([root, "--libs", str(libs), "--sources", str(sources),
                        "--deps", str(deps), "--executables",
                        str(executables)])
    return root


def run(cmd, cwd):
    """Runs `cmd` and returns its wall time in seconds; fails loudly."""
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd),
                                             proc.stdout.decode()))
    return elapsed


def time_v(cmd, cwd):
    """Wall seconds and peak resident kilobytes of `cmd` from time -v."""
    proc = subprocess.run(["/usr/bin/time", "-v"] + cmd, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.exit("command failed: %s\n%s" % (" ".join(cmd),
                                             proc.stderr.decode()))
    err = proc.stderr.decode()
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)",
                     err)
    hours = int(wall.group(1) or 0)
    seconds = hours * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                        err).group(1))
    return seconds, rss


def ms(seconds):
    return "%8.1f ms" % (seconds * 1000)


def compare(args, qb):
    root = make(args.work, args.libs, args.sources, args.deps,
                args.executables)
    print("tree: %d libraries of %d sources, %d deps each, %d executables"
          % (args.libs, args.sources, args.deps, args.executables))

    qb_gen = [qb, "gen", "out_qb", "-q"]
    steps = [
        ("qb gen", qb_gen),
        ("qb gen --threads=1", qb_gen + ["--threads=1"]),
        ("qb gen --threads=8", qb_gen + ["--threads=8"]),
        ("ninja -t targets all", ["ninja", "-C", "out_qb", "-t", "targets",
                                  "all"]),
    ]
    if not args.no_cmake:
        steps.append(("cmake -G Ninja", ["cmake", "-S", ".", "-B",
                                         "out_cmake", "-G", "Ninja"]))
        if not os.path.exists(os.path.join(root, "out_cmake")):
            print("cmake, first configure (compiler detection included): %s"
                  % ms(run(steps[-1][1], root)))

    # Untimed: the build directories exist and the caches are warm.
    for _, cmd in steps:
        run(cmd, root)

    times = {name: [] for name, _ in steps}
    for _ in range(args.rounds):
        for name, cmd in steps:
            times[name].append(run(cmd, root))
    med = {name: statistics.median(t) for name, t in times.items()}

    print("medians of %d alternating rounds:" % args.rounds)
    for name, _ in steps:
        print("  %-22s %s   (min %s, max %s)" % (
            name, ms(med[name]), ms(min(times[name])).strip(),
            ms(max(times[name])).strip()))

    def goal(text, value, limit, at_most=True):
        ok = value <= limit if at_most else value >= limit
        print("  %-44s %6.3f  %s %-5g %s" % (text, value,
                                              "<=" if at_most else ">=",
                                              limit, "met" if ok else "MISSED"))

    print("goals:")
    if not args.no_cmake:
        goal("qb gen / cmake", med["qb gen"] / med["cmake -G Ninja"], 0.05)
    goal("qb gen / ninja load of qb's output",
         med["qb gen"] / med["ninja -t targets all"], 1.5)
    goal("qb --threads=1 / qb --threads=8",
         med["qb gen --threads=1"] / med["qb gen --threads=8"], 3, False)


def growth(args, qb):
    sizes = [int(s) for s in args.growth.split(",")]
    print("growth of qb gen (median of 3 runs each, /usr/bin/time -v):")
    print("  %8s %10s %12s %14s" % ("libs", "time", "peak RSS", "time/lib"))
    previous = None
    for libs in sizes:
        root = make(args.work, libs, args.sources, args.deps,
                    args.executables)
        out = "out_growth"
        shutil.rmtree(os.path.join(root, out), ignore_errors=True)
        cmd = [qb, "gen", out, "-q"]
        run(cmd, root)
        runs = [time_v(cmd, root) for _ in range(3)]
        seconds = statistics.median(r[0] for r in runs)
        rss = max(r[1] for r in runs)
        line = "  %8d %10s %9.1f MB %11.1f us" % (
            libs, ms(seconds).strip(), rss / 1024.0, seconds / libs * 1e6)
        if previous:
            line += "   x%.2f time, x%.2f memory for x%.2f libraries" % (
                seconds / previous[1], rss / previous[2], libs / previous[0])
        print(line)
        previous = (libs, seconds, rss)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--qb", required=True, help="the qb binary")
    parser.add_argument("--work", default="/tmp/qb_bench",
                        help="where the trees are made and kept")
    parser.add_argument("--libs", type=int, default=500)
    parser.add_argument("--sources", type=int, default=10)
    parser.add_argument("--deps", type=int, default=4)
    parser.add_argument("--executables", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--growth", default="",
                        help="comma-separated library counts, e.g. "
                             "500,2000,8000")
    parser.add_argument("--no-cmake", action="store_true")
    args = parser.parse_args(argv)
    qb = os.path.abspath(args.qb)
    os.makedirs(args.work, exist_ok=True)
    compare(args, qb)
    if args.growth:
        growth(args, qb)


if __name__ == "__main__":
    main(sys.argv[1:])
