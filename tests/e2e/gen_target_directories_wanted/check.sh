#!/bin/sh
# In a fresh build directory the directories of the targets' own files are
# made ahead of their writers as the targets are defined, but only for
# targets the run writes: the libraries of //c are defined in the host
# toolchain (its file is loaded for a config) and nothing wants them, so no
# directory of theirs may appear, however the threads run.
set -e
command -v ninja > /dev/null || { echo "ninja is missing"; exit 77; }

for round in 1 2 3 4 5; do
  for threads in 1 8; do
    rm -rf out
    "$QB" gen out -q --threads=$threads
    for d in obj/libs host/obj/h; do
      [ -d "out/$d" ] || { echo "out/$d missing at $threads threads"; exit 1; }
    done
    [ ! -e out/host/obj/c ] || { echo "out/host/obj/c made at $threads threads"; exit 1; }
    [ ! -e out/obj/c ] || { echo "out/obj/c made at $threads threads"; exit 1; }
  done
done
(cd out && ninja -n > /dev/null && ninja -t commands > /dev/null)
