#!/bin/sh
# A generated source is checked only with --check-generated, and only once
# it exists; one that exists but cannot be read is reported, not taken as
# empty. The same holds for an ordinary source.
set -e
mkdir -p out/gen/gen
printf '#include "leaf/leaf.h"\n' > out/gen/gen/gen_source.cc
"$QB" check out //ok:uses_gen > plain.txt
if "$QB" check out //ok:uses_gen --check-generated > generated.txt; then
  cat generated.txt; exit 1
fi
grep -q '^ERROR at //out/gen/gen/gen_source.cc:1:11: Include not allowed.$' generated.txt

# A directory where the file should be: it is there, but has no text.
rm out/gen/gen/gen_source.cc
mkdir out/gen/gen/gen_source.cc
"$QB" check out //ok:uses_gen > plain.txt
if "$QB" check out //ok:uses_gen --check-generated > unreadable.txt; then
  cat unreadable.txt; exit 1
fi
grep -q '^ERROR at //ok/BUILD.qb:12:1: Source file could not be read.$' unreadable.txt
grep -q '^  //out/gen/gen/gen_source.cc$' unreadable.txt

rm ok/main.cc
mkdir ok/main.cc
if "$QB" check out //ok:app > source.txt; then cat source.txt; exit 1; fi
grep -q '^ERROR at //ok/BUILD.qb:1:1: Source file could not be read.$' source.txt
