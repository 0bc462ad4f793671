#!/usr/bin/env python3
"""Compares a solution with its expected text line by line.

Usage: check.py EXPECTED ACTUAL

In the expected text "<project:PATH>" and "<folder:PATH>" stand for the GUID
made from PATH (relative to the current directory, made absolute): the MD5
digest of the seed ("project" or "folder") followed by the path, in
upper-case hexadecimal grouped 8-4-4-4-12 inside braces.
"""
import hashlib
import os
import re
import sys


def guid(seed, text):
    h = hashlib.md5((seed + text).encode("utf-8")).hexdigest().upper()
    return "{%s-%s-%s-%s-%s}" % (h[:8], h[8:12], h[12:16], h[16:20], h[20:])


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        expected = f.read()
    with open(sys.argv[2], encoding="utf-8", newline="") as f:
        actual = f.read()
    expected = re.sub(
        r"<(project|folder):([^>]*)>",
        lambda m: guid(m.group(1), os.path.normpath(os.path.abspath(m.group(2)))),
        expected)
    want, got = expected.split("\n"), actual.split("\n")
    for number, (w, g) in enumerate(zip(want, got), 1):
        if w != g:
            print("line %d: expected %r, got %r" % (number, w, g))
            sys.exit(1)
    if len(want) != len(got):
        print("%d lines, expected %d" % (len(got), len(want)))
        sys.exit(1)


if __name__ == "__main__":
    main()
