"""Prints the names of the files in a directory, one a line, sorted.

Usage: list_dir.py <directory>
"""
import os
import sys


def main():
    directory = sys.argv[1]
    for name in sorted(os.listdir(directory)):
        if os.path.isfile(os.path.join(directory, name)):
            print(name)


if __name__ == "__main__":
    main()
