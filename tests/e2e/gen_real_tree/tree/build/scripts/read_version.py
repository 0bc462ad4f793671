"""Prints a VERSION file of "key=value" lines as build-language assignments.

Usage: read_version.py <VERSION file>
"""
import sys


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, value = line.split("=", 1)
            print('%s = "%s"' % (key.strip(), value.strip()))


if __name__ == "__main__":
    main()
