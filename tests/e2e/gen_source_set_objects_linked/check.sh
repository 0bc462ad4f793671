#!/bin/sh
# Two programs link one source set whose sources lie in its own directory,
# a subdirectory, another directory and the generated-files area: Ninja and
# g++ build both, and each runs with every part of the source set in it.
set -e
command -v ninja > /dev/null || { echo "ninja is missing"; exit 77; }
command -v g++ > /dev/null || { echo "g++ is missing"; exit 77; }

if ! ninja -C out > build.log 2>&1; then cat build.log; exit 1; fi
[ "$(out/first)" = "first: a b c made" ]
[ "$(out/second)" = "second: a b c made" ]
[ "$(cd out && ninja -n)" = "ninja: no work to do." ]
# Both link the objects the source set's own statements build.
for program in first second; do
  ninja -C out -t commands $program | tail -1 | grep -q \
    'obj/out/gen/parts.made.o obj/other/parts.c.o obj/parts.a.o obj/sub/parts.b.o' \
    || { ninja -C out -t commands $program | tail -1; exit 1; }
done
