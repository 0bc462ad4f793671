#!/usr/bin/env python3
"""Writes a C++ header that defines HELLO_VERSION from a VERSION file.

Usage: make_version_header.py <VERSION file> <header to write>
"""
import sys


def main():
    version_file, header = sys.argv[1], sys.argv[2]
    with open(version_file) as f:
        version = f.read().strip()
    with open(header, "w") as f:
        f.write("#ifndef VERSION_VERSION_H_\n")
        f.write("#define VERSION_VERSION_H_\n\n")
        f.write('#define HELLO_VERSION "%s"\n\n' % version)
        f.write("#endif  // VERSION_VERSION_H_\n")


if __name__ == "__main__":
    main()
