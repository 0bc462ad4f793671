#!/usr/bin/env python3
"""Fails when an #include under src/ runs upward or sideways between peers.

The layers and what each may use are read from the table under "Layers" in
README.md: a row per folder, its second column the folders it may include
(besides itself). Test files may also include GoogleTest and the test helpers
of the folders they may use.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def read_layers(readme):
    layers = {}
    in_table = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("#"):
            in_table = line.strip().lstrip("#").strip() == "Layers"
            continue
        if not in_table or not line.startswith("| `src/"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        folder = cells[0].strip("`").removeprefix("src/").rstrip("/")
        uses = re.findall(r"`([a-z_]+)`", cells[1])
        layers[folder] = set(uses)
    return layers


def main():
    layers = read_layers(os.path.join(ROOT, "README.md"))
    if not layers:
        print("check_layers: no layer table under a 'Layers' heading in README.md")
        return 1
    src = os.path.join(ROOT, "src")
    folders = sorted(d for d in os.listdir(src)
                     if os.path.isdir(os.path.join(src, d)))
    missing = [f for f in folders if f not in layers]
    if missing:
        print("check_layers: folders missing from the README's layer table: "
              + ", ".join(missing))
        return 1
    bad = []
    for folder in folders:
        allowed = layers[folder] | {folder}
        for dirpath, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cc")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if "noqbcheck" in line:
                            continue
                        m = INCLUDE.match(line)
                        if not m or m.group(1) in ("gtest", "gmock"):
                            continue
                        if m.group(1) in layers and m.group(1) not in allowed:
                            bad.append(f"{os.path.relpath(path, ROOT)}:{number}: "
                                       f"{folder} may not include {m.group(1)}/")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
