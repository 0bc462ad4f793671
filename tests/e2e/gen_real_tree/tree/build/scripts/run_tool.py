"""Runs a program that this build made, with the given arguments.

Usage: run_tool.py <program> [<argument> ...]
"""
import os
import subprocess
import sys


def main():
    program = sys.argv[1]
    if os.sep not in program:
        program = os.path.join(os.curdir, program)
    return subprocess.call([program] + sys.argv[2:])


if __name__ == "__main__":
    sys.exit(main())
